<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_CA">
<context>
    <name>ZWTreeWidget</name>
    <message>
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Sync</source>
        <translation>Synchroniser</translation>
    </message>
    <message>
        <source>Search Address...</source>
        <translation>Rechercher une adresse...</translation>
    </message>
    <message>
        <source>delete history</source>
        <translation>effacer l'historique</translation>
    </message>
</context>
<context>
    <name>ZWPOITreeDelegate</name>
    <message>
        <source>Address needs to be validated.</source>
        <translation>L'adresse doit être validée.</translation>
    </message>
    <message>
        <source>There was an error validating
 the address. Please double 
check for mistakes.</source>
        <translation>Une erreur s'est produite lors de la
 validation de l'adresse. Veuillez 
vérifier qu'il n'y a pas d'erreur.</translation>
    </message>
    <message>
        <source> POI Needs to be synced.</source>
        <translation> Le POI doit être synchronisé.</translation>
    </message>
    <message>
        <source> Address needs to be synced.</source>
        <translation> L'adresse doit être synchronisée.</translation>
    </message>
    <message>
        <source> Address synced.</source>
        <translation> Adresse synchronisée.</translation>
    </message>
</context>
</TS>
