-- The device page tests' rows: SN1 a connected demo unit with two maps,
-- mileage and memory; SN2 an unconnected unit with one map and no figures
-- beyond its PNDs row; SN3 a unit whose model and version hold markup.
-- Tests change single rows on top of these.
CREATE TABLE IF NOT EXISTS PNDs(sn varchar primary key, model varchar, version varchar,
    mapversion varchar, pid integer, totalpoi integer);
CREATE TABLE IF NOT EXISTS LoadedMaps(sn varchar , map varchar, version varchar);
CREATE TABLE IF NOT EXISTS Mileage(sn varchar primary key, driven varchar, avgspeed varchar,
    topspeed varchar, longtripdistance varchar, longtriptime varchar, avgtripdistance varchar,
    avgtriptime varchar);
CREATE TABLE IF NOT EXISTS Memory(sn varchar primary key, map varchar, poi varchar, free varchar,
    sdmap varchar, sdpoi varchar, sdfree varchar, totalspace varchar, sdtotalspace varchar);
DELETE FROM PNDs;
DELETE FROM LoadedMaps;
DELETE FROM Mileage;
DELETE FROM Memory;
INSERT INTO PNDs VALUES('SN1', 'Roadster R500', '3.2.1', '2024.1', 783, 12);
INSERT INTO PNDs VALUES('SN2', 'Plinthor 5', '1.0', '2019.2', 7, 0);
INSERT INTO PNDs VALUES('SN3', '<b>Bold</b> Unit', '<i>9</i>', '', 7, 3);
INSERT INTO LoadedMaps VALUES('SN1', 'North America', '2024.1');
INSERT INTO LoadedMaps VALUES('SN1', 'Points of Interest', '2024.1');
INSERT INTO LoadedMaps VALUES('SN2', 'Mexico', '2019.2');
INSERT INTO Mileage VALUES('SN1', '1234.4', '38.5', '74', '212.4', '3.75', '18.2', '0.5');
INSERT INTO Memory VALUES('SN1', '1610612736', '268435456', '1073741824', '4294967296',
    '536870912', '3221225472', '3221225472', '8589934592');
