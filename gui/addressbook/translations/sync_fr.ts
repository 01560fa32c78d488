<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- French (Canada) texts of the address-book synchronisation run and its progress dialog. -->
<TS version="2.1" language="fr_CA">
<context>
    <name>SyncFlow</name>
    <message>
        <source>Read addressbook failed</source>
        <translation>Échec de la lecture du carnet d&apos;adresses</translation>
    </message>
    <message>
        <source>Syncing.</source>
        <translation>Synchronisation en cours.</translation>
    </message>
    <message>
        <source>Update AddressBook failed</source>
        <translation>Échec de la mise à jour du carnet d&apos;adresses</translation>
    </message>
    <message>
        <source>Insert AddressBook failed</source>
        <translation>Échec de l&apos;ajout au carnet d&apos;adresses</translation>
    </message>
    <message>
        <source>Delete addressbook failed</source>
        <translation>Échec de la suppression dans le carnet d&apos;adresses</translation>
    </message>
</context>
<context>
    <name>updatingPOIDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Dialogue</translation>
    </message>
    <message>
        <source>Updating</source>
        <translation>Mise à jour</translation>
    </message>
    <message>
        <source>(1/3)</source>
        <translation>(1/3)</translation>
    </message>
    <message>
        <source>Syncing.</source>
        <translation>Synchronisation en cours.</translation>
    </message>
    <message>
        <source>Warning: Please do not disconnect the device while syncing.</source>
        <translation>Attention : ne débranchez pas l&apos;appareil pendant la synchronisation.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
</TS>
