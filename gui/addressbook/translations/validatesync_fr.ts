<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- French (Canada) texts of the address-book page's validation, threaded search and Sync command. -->
<TS version="2.1" language="fr_CA">
<context>
    <name>ZWAddressBookWidget</name>
    <message>
        <source>Unable to validate addresses. Please check your internet connection and try again.</source>
        <translation>Impossible de valider les adresses. Vérifiez votre connexion Internet et réessayez.</translation>
    </message>
    <message>
        <source>A server error has prevented your newly added address(es) from syncing/validating at this time.</source>
        <translation>Une erreur du serveur empêche pour l'instant la synchronisation ou la validation de vos nouvelles adresses.</translation>
    </message>
    <message>
        <source>Please try again in 24 hours.</source>
        <translation>Veuillez réessayer dans 24 heures.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;Server is busy. Please try again.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;Le serveur est occupé. Veuillez réessayer.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;All addresses have been validated.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Toutes les adresses ont été validées.</translation>
    </message>
    <message>
        <source>Validating addresses.</source>
        <translation>Validation des adresses.</translation>
    </message>
    <message>
        <source>The address(es) listed below appear to be invalid. Please double check the entry for errors.&lt;br&gt;If the problem persists the address may not be in our database.&lt;br&gt;To report an address that does not appear to be listed, follow this address:&lt;br&gt;</source>
        <translation>Les adresses ci-dessous semblent invalides. Vérifiez-les pour y trouver d'éventuelles erreurs.&lt;br&gt;Si le problème persiste, l'adresse ne figure peut-être pas dans notre base de données.&lt;br&gt;Pour signaler une adresse qui ne semble pas répertoriée, suivez ce lien :&lt;br&gt;</translation>
    </message>
    <message>
        <source>re-sorting all POIs</source>
        <translation>nouveau tri de tous les PI</translation>
    </message>
    <message>
        <source>Search  -progressing</source>
        <translation>Recherche  -en cours</translation>
    </message>
    <message>
        <source>Your device does not support the address book feature of Stashwell.</source>
        <translation>Votre appareil ne prend pas en charge le carnet d'adresses de Stashwell.</translation>
    </message>
    <message>
        <source>All Stashwell addresses will not sync to this device.</source>
        <translation>Les adresses de Stashwell ne seront pas synchronisées avec cet appareil.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Please connect your device.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Veuillez connecter votre appareil.</translation>
    </message>
    <message>
        <source>Sync addresses to </source>
        <translation>Synchroniser les adresses avec </translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Device was disconnected during Sync. Please connect and try again.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;L'appareil a été déconnecté pendant la synchronisation. Connectez-le et réessayez.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;There is not enough space on this computer. Sync has stopped. Free some space on its disk and try again.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Il n'y a pas assez d'espace sur cet ordinateur. La synchronisation est arrêtée. Libérez de l'espace sur son disque et réessayez.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;The temporary folder on this computer could not be written to. Sync has stopped. Check the folder and try again.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Impossible d'écrire dans le dossier temporaire de cet ordinateur. La synchronisation est arrêtée. Vérifiez le dossier et réessayez.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;The address book on this computer could not be read or written. Sync has stopped.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Le carnet d'adresses de cet ordinateur n'a pas pu être lu ou écrit. La synchronisation est arrêtée.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Sync has been completed.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;La synchronisation est terminée.</translation>
    </message>
    <message>
        <source>A software update is required in order to sync address books.</source>
        <translation>Une mise à jour du logiciel est nécessaire pour synchroniser les carnets d'adresses.</translation>
    </message>
</context>
</TS>
