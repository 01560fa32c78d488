<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- Portuguese (Brazil) texts of the message boxes' buttons. -->
<TS version="2.1" language="pt_BR">
<context>
    <name>ZWMessageBox</name>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Sim</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Não</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Tentar novamente</translation>
    </message>
</context>
</TS>
