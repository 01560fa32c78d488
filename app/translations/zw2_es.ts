<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_MX">
<context>
    <name>ZW2MainDlg</name>
    <message>
        <source>Zephrane Stashwell</source>
        <translation>Stashwell de Zephrane</translation>
    </message>
    <message>
        <source>Address Book</source>
        <translation>Libreta de direcciones</translation>
    </message>
    <message>
        <source>Additional Content</source>
        <translation>Contenido adicional</translation>
    </message>
    <message>
        <source>Device Information</source>
        <translation>Información del dispositivo</translation>
    </message>
    <message>
        <source>Device is connected.</source>
        <translation>El dispositivo está conectado.</translation>
    </message>
    <message>
        <source>Device is disconnected.</source>
        <translation>El dispositivo está desconectado.</translation>
    </message>
    <message>
        <source>Your device is up to date.</source>
        <translation>Su dispositivo está actualizado.</translation>
    </message>
    <message>
        <source>Software Update Available.</source>
        <translation>Actualización de software disponible.</translation>
    </message>
    <message>
        <source>Map update available.</source>
        <translation>Actualización de mapas disponible.</translation>
    </message>
    <message>
        <source>Login successful.</source>
        <translation>Inicio de sesión correcto.</translation>
    </message>
</context>
</TS>
