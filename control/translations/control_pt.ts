<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- Portuguese (Brazil) texts of the control layer. -->
<TS version="2.1" language="pt_BR">
<context>
    <name>POIClass</name>
    <message>
        <source>Street2</source>
        <translation>Rua 2</translation>
    </message>
</context>
</TS>
