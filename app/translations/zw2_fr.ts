<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_CA">
<context>
    <name>ZW2MainDlg</name>
    <message>
        <source>Zephrane Stashwell</source>
        <translation>Stashwell Zephrane</translation>
    </message>
    <message>
        <source>Address Book</source>
        <translation>Carnet d'adresses</translation>
    </message>
    <message>
        <source>Additional Content</source>
        <translation>Contenu supplémentaire</translation>
    </message>
    <message>
        <source>Device Information</source>
        <translation>Informations sur l'appareil</translation>
    </message>
    <message>
        <source>Device is connected.</source>
        <translation>L'appareil est connecté.</translation>
    </message>
    <message>
        <source>Device is disconnected.</source>
        <translation>L'appareil est déconnecté.</translation>
    </message>
    <message>
        <source>Your device is up to date.</source>
        <translation>Votre appareil est à jour.</translation>
    </message>
    <message>
        <source>Software Update Available.</source>
        <translation>Mise à jour du logiciel disponible.</translation>
    </message>
    <message>
        <source>Map update available.</source>
        <translation>Mise à jour des cartes disponible.</translation>
    </message>
    <message>
        <source>Login successful.</source>
        <translation>Connexion réussie.</translation>
    </message>
</context>
</TS>
