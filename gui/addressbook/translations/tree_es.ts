<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_MX">
<context>
    <name>ZWTreeWidget</name>
    <message>
        <source>Type</source>
        <translation>Tipo</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Sync</source>
        <translation>Sincronizar</translation>
    </message>
    <message>
        <source>Search Address...</source>
        <translation>Buscar dirección...</translation>
    </message>
    <message>
        <source>delete history</source>
        <translation>borrar historial</translation>
    </message>
</context>
<context>
    <name>ZWPOITreeDelegate</name>
    <message>
        <source>Address needs to be validated.</source>
        <translation>La dirección debe validarse.</translation>
    </message>
    <message>
        <source>There was an error validating
 the address. Please double 
check for mistakes.</source>
        <translation>Se produjo un error al validar
 la dirección. Compruebe que 
no haya errores.</translation>
    </message>
    <message>
        <source> POI Needs to be synced.</source>
        <translation> El PDI debe sincronizarse.</translation>
    </message>
    <message>
        <source> Address needs to be synced.</source>
        <translation> La dirección debe sincronizarse.</translation>
    </message>
    <message>
        <source> Address synced.</source>
        <translation> Dirección sincronizada.</translation>
    </message>
</context>
</TS>
