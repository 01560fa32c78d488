<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- Spanish texts of the address-book synchronisation run and its progress dialog. -->
<TS version="2.1" language="es_MX">
<context>
    <name>SyncFlow</name>
    <message>
        <source>Read addressbook failed</source>
        <translation>Error al leer la libreta de direcciones</translation>
    </message>
    <message>
        <source>Syncing.</source>
        <translation>Sincronizando.</translation>
    </message>
    <message>
        <source>Update AddressBook failed</source>
        <translation>Error al actualizar la libreta de direcciones</translation>
    </message>
    <message>
        <source>Insert AddressBook failed</source>
        <translation>Error al agregar a la libreta de direcciones</translation>
    </message>
    <message>
        <source>Delete addressbook failed</source>
        <translation>Error al eliminar de la libreta de direcciones</translation>
    </message>
</context>
<context>
    <name>updatingPOIDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Diálogo</translation>
    </message>
    <message>
        <source>Updating</source>
        <translation>Actualizando</translation>
    </message>
    <message>
        <source>(1/3)</source>
        <translation>(1/3)</translation>
    </message>
    <message>
        <source>Syncing.</source>
        <translation>Sincronizando.</translation>
    </message>
    <message>
        <source>Warning: Please do not disconnect the device while syncing.</source>
        <translation>Advertencia: no desconecte el dispositivo durante la sincronización.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
</context>
</TS>
