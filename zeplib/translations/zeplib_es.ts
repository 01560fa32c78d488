<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- Spanish texts of the device library. -->
<TS version="2.1" language="es_MX">
<context>
    <name>zepHttp</name>
    <message>
        <source>Aborting computeMD5 process</source>
        <translation>Interrumpiendo el cálculo MD5</translation>
    </message>
</context>
</TS>
