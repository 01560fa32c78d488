<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_CA">
<context>
    <name>BackupProgressbar</name>
    <message><source>Cancel</source><translation>Annuler</translation></message>
    <message><source>Restoring data.</source><translation>Restauration des données.</translation></message>
    <message><source>Backing up data. </source><translation>Sauvegarde des données. </translation></message>
    <message><source>backup has been completed.</source><translation>la sauvegarde est terminée.</translation></message>
    <message><source>backup error.</source><translation>erreur de sauvegarde.</translation></message>
    <message><source>Restore has been completed.</source><translation>La restauration est terminée.</translation></message>
    <message><source>Restore error.</source><translation>Erreur de restauration.</translation></message>
</context>
<context>
    <name>MileageExportDialog</name>
    <message><source>Dialog</source><translation>Dialogue</translation></message>
    <message><source>From</source><translation>Du</translation></message>
    <message><source>To</source><translation>Au</translation></message>
    <message><source>M/d/yyyy</source><translation>yyyy-MM-dd</translation></message>
    <message><source>Select the time frame you wish to export your report from using the calendars below
</source><translation>Choisissez dans les calendriers ci-dessous la période de votre rapport
</translation></message>
    <message><source>Cancel</source><translation>Annuler</translation></message>
    <message><source>Export</source><translation>Exporter</translation></message>
    <message><source>Your mileage report has been successfully created.</source><translation>Votre rapport de kilométrage a été créé.</translation></message>
</context>
<context>
    <name>ZWMessageBox</name>
    <message><source>OK</source><translation>OK</translation></message>
</context>
</TS>
