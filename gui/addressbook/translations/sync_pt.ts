<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- Portuguese (Brazil) texts of the address-book synchronisation run and its progress dialog. -->
<TS version="2.1" language="pt_BR">
<context>
    <name>SyncFlow</name>
    <message>
        <source>Read addressbook failed</source>
        <translation>Falha ao ler o catálogo de endereços</translation>
    </message>
    <message>
        <source>Syncing.</source>
        <translation>Sincronizando.</translation>
    </message>
    <message>
        <source>Update AddressBook failed</source>
        <translation>Falha ao atualizar o catálogo de endereços</translation>
    </message>
    <message>
        <source>Insert AddressBook failed</source>
        <translation>Falha ao inserir no catálogo de endereços</translation>
    </message>
    <message>
        <source>Delete addressbook failed</source>
        <translation>Falha ao excluir do catálogo de endereços</translation>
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
        <translation>Atualizando</translation>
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
        <translation>Aviso: não desconecte o dispositivo durante a sincronização.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
</context>
</TS>
