<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
<context>
    <name>ZWTreeWidget</name>
    <message>
        <source>Type</source>
        <translation>Tipo</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message>
        <source>Sync</source>
        <translation>Sincronizar</translation>
    </message>
    <message>
        <source>Search Address...</source>
        <translation>Pesquisar endereço...</translation>
    </message>
    <message>
        <source>delete history</source>
        <translation>excluir histórico</translation>
    </message>
</context>
<context>
    <name>ZWPOITreeDelegate</name>
    <message>
        <source>Address needs to be validated.</source>
        <translation>O endereço precisa ser validado.</translation>
    </message>
    <message>
        <source>There was an error validating
 the address. Please double 
check for mistakes.</source>
        <translation>Ocorreu um erro ao validar
 o endereço. Verifique se 
há erros.</translation>
    </message>
    <message>
        <source> POI Needs to be synced.</source>
        <translation> O POI precisa ser sincronizado.</translation>
    </message>
    <message>
        <source> Address needs to be synced.</source>
        <translation> O endereço precisa ser sincronizado.</translation>
    </message>
    <message>
        <source> Address synced.</source>
        <translation> Endereço sincronizado.</translation>
    </message>
</context>
</TS>
