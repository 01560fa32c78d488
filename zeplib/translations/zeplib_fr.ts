<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- French (Canada) texts of the device library. -->
<TS version="2.1" language="fr_CA">
<context>
    <name>zepHttp</name>
    <message>
        <source>Aborting computeMD5 process</source>
        <translation>Interruption du calcul MD5</translation>
    </message>
</context>
</TS>
