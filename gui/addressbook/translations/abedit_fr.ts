<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- French (Canada) texts of the address-book page's checks, saving, deleting and tooltips. -->
<TS version="2.1" language="fr_CA">
<context>
    <name>ZWAddressBookWidget</name>
    <message>
        <source>Please fill in the following field(s):&lt;br&gt;&lt;br&gt;</source>
        <translation>Veuillez remplir le ou les champs suivants :&lt;br&gt;&lt;br&gt;</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Please input Address Name.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Veuillez saisir le nom de l'adresse.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;An entry with that name and address already exists. Please use a different name and address.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Une entrée portant ce nom et cette adresse existe déjà. Veuillez utiliser un autre nom et une autre adresse.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Please input Category name.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Veuillez saisir le nom de la catégorie.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;An entry with that name already exists. Please use a different name.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Une entrée portant ce nom existe déjà. Veuillez utiliser un autre nom.</translation>
    </message>
    <message>
        <source>Select the address book you want to delete.</source>
        <translation>Sélectionnez les entrées du carnet d'adresses à supprimer.</translation>
    </message>
    <message>
        <source>Delete </source>
        <translation>Supprimer </translation>
    </message>
    <message>
        <source> address? </source>
        <translation> adresse? </translation>
    </message>
    <message>
        <source> addresses? </source>
        <translation> adresses? </translation>
    </message>
    <message>
        <source>This will also delete the addresses from your devices during the next sync.</source>
        <translation>Les adresses seront aussi supprimées de vos appareils lors de la prochaine synchronisation.</translation>
    </message>
    <message>
        <source>New Address</source>
        <translation>Nouvelle adresse</translation>
    </message>
    <message>
        <source>Validate</source>
        <translation>Valider</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Sync</source>
        <translation>Synchroniser</translation>
    </message>
    <message>
        <source>Software update available</source>
        <translation>Mise à jour du logiciel disponible</translation>
    </message>
    <message>
        <source>No update available</source>
        <translation>Aucune mise à jour disponible</translation>
    </message>
    <message>
        <source>Map update available</source>
        <translation>Mise à jour des cartes disponible</translation>
    </message>
    <message>
        <source>For all devices</source>
        <translation>Pour tous les appareils</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;There is not enough space on this computer to save your changes. Free some space on its disk and try again.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Il n'y a pas assez d'espace sur cet ordinateur pour enregistrer vos modifications. Libérez de l'espace sur son disque et réessayez.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Your changes could not be saved on this computer: %1</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Vos modifications n'ont pas pu être enregistrées sur cet ordinateur : %1</translation>
    </message>
    <message>
        <source>the address book did not take them.</source>
        <translation>le carnet d'adresses ne les a pas acceptées.</translation>
    </message>
</context>
</TS>
