<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- French (Canada) texts of the control layer. -->
<TS version="2.1" language="fr_CA">
<context>
    <name>POIClass</name>
    <message>
        <source>Street2</source>
        <translation>Rue 2</translation>
    </message>
</context>
</TS>
