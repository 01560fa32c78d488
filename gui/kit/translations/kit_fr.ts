<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- French (Canada) texts of the message boxes' buttons. -->
<TS version="2.1" language="fr_CA">
<context>
    <name>ZWMessageBox</name>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Oui</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Non</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Réessayer</translation>
    </message>
</context>
</TS>
