<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
<context>
    <name>ZW2MainDlg</name>
    <message>
        <source>Zephrane Stashwell</source>
        <translation>Stashwell Zephrane</translation>
    </message>
    <message>
        <source>Address Book</source>
        <translation>Catálogo de endereços</translation>
    </message>
    <message>
        <source>Additional Content</source>
        <translation>Conteúdo adicional</translation>
    </message>
    <message>
        <source>Device Information</source>
        <translation>Informações do dispositivo</translation>
    </message>
    <message>
        <source>Device is connected.</source>
        <translation>O dispositivo está conectado.</translation>
    </message>
    <message>
        <source>Device is disconnected.</source>
        <translation>O dispositivo está desconectado.</translation>
    </message>
    <message>
        <source>Your device is up to date.</source>
        <translation>Seu dispositivo está atualizado.</translation>
    </message>
    <message>
        <source>Software Update Available.</source>
        <translation>Atualização de software disponível.</translation>
    </message>
    <message>
        <source>Map update available.</source>
        <translation>Atualização de mapas disponível.</translation>
    </message>
    <message>
        <source>Login successful.</source>
        <translation>Login realizado com sucesso.</translation>
    </message>
</context>
</TS>
