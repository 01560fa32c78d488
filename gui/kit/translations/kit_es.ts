<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- Spanish (Mexico) texts of the message boxes' buttons. -->
<TS version="2.1" language="es_MX">
<context>
    <name>ZWMessageBox</name>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Sí</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Reintentar</translation>
    </message>
</context>
</TS>
