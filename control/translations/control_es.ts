<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- Spanish texts of the control layer. -->
<TS version="2.1" language="es_MX">
<context>
    <name>POIClass</name>
    <message>
        <source>Street2</source>
        <translation>Calle 2</translation>
    </message>
</context>
</TS>
