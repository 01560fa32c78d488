-- The content rows of the page tests: two accounts, two serials; SN200 has
-- no PNDs row, so its content is never listed. Ids are inserted out of
-- order so the list's order is its own.
CREATE TABLE IF NOT EXISTS PNDs(sn varchar primary key, model varchar, version varchar,
    mapversion varchar, pid integer, totalpoi integer);
CREATE TABLE IF NOT EXISTS Unlocks(id integer primary key, name varchar, version varchar,
    sync integer, category integer, detail varchar, sn varchar, account varchar);
DELETE FROM Unlocks;
DELETE FROM PNDs;
INSERT INTO PNDs VALUES('SN100', 'Plinthor 5', '1.0', '2024.1', 7, 12);
INSERT INTO Unlocks VALUES(30, 'Gamma Alerts', '3.0', 0, 0, 'Speed alerts expires:2027-01-31', 'SN100', 'alice');
INSERT INTO Unlocks VALUES(10, 'Alpha Maps', '1.2', 0, 0, 'North America expires: 2026-12-31', 'SN100', 'alice');
INSERT INTO Unlocks VALUES(20, 'Beta <b>Bold</b>', '<i>2.0</i>', 0, 0, '<b>Gold</b> plan', 'SN100', 'alice');
INSERT INTO Unlocks VALUES(15, 'Bob Content', '1.0', 0, 0, 'x', 'SN100', 'bob');
INSERT INTO Unlocks VALUES(40, 'Orphan Content', '1.0', 0, 0, 'x', 'SN200', 'alice');
