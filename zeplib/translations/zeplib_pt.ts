<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- Portuguese (Brazil) texts of the device library. -->
<TS version="2.1" language="pt_BR">
<context>
    <name>zepHttp</name>
    <message>
        <source>Aborting computeMD5 process</source>
        <translation>Interrompendo o cálculo MD5</translation>
    </message>
</context>
</TS>
