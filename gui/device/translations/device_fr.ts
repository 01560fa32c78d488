<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- French (Canada) texts of the device information page and its memory bar. -->
<TS version="2.1" language="fr_CA">
<context>
    <name>deviceForm</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>   Device Profile</source>
        <translation>   Profil de l&apos;appareil</translation>
    </message>
    <message>
        <source>   Device Name:</source>
        <translation>   Nom de l&apos;appareil :</translation>
    </message>
    <message>
        <source>   Model:</source>
        <translation>   Modèle :</translation>
    </message>
    <message>
        <source>   Serial #:</source>
        <translation>   N° de série :</translation>
    </message>
    <message>
        <source>   Software Version:</source>
        <translation>   Version du logiciel :</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>   Total Distance Driven:</source>
        <translation>   Distance totale parcourue :</translation>
    </message>
    <message>
        <source>   Avg.Speed:</source>
        <translation>   Vitesse moy. :</translation>
    </message>
    <message>
        <source>   Top Speed:</source>
        <translation>   Vitesse max. :</translation>
    </message>
    <message>
        <source>   Longest Trip (distance):</source>
        <translation>   Plus long trajet (distance) :</translation>
    </message>
    <message>
        <source>   Longest Trip (time):</source>
        <translation>   Plus long trajet (durée) :</translation>
    </message>
    <message>
        <source>   Avg. Trip (distance):</source>
        <translation>   Trajet moyen (distance) :</translation>
    </message>
    <message>
        <source>   Avg. Trip (time):</source>
        <translation>   Trajet moyen (durée) :</translation>
    </message>
    <message>
        <source>   Mileage Report</source>
        <translation>   Rapport de kilométrage</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exporter</translation>
    </message>
    <message>
        <source>Shop @ Zephrane</source>
        <translation>Boutique Zephrane</translation>
    </message>
    <message>
        <source>    Check for Updates    </source>
        <translation>    Rechercher des mises à jour    </translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>       Backup &amp;&amp; Restore       </source>
        <translation>       Sauvegarde &amp;&amp; restauration       </translation>
    </message>
</context>
<context>
    <name>deviceRightForm</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>   Address Info</source>
        <translation>   Infos adresses</translation>
    </message>
    <message>
        <source>  Device Memory</source>
        <translation>  Mémoire de l&apos;appareil</translation>
    </message>
    <message>
        <source>  Card Memory</source>
        <translation>  Mémoire de la carte</translation>
    </message>
</context>
<context>
    <name>ZWDeviceWidget</name>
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
        <source>&lt;p align=left&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Keep track of device information like mileage and other stats.&lt;br&gt;&lt;br&gt;See how your device memory is allocated.&lt;br&gt;&lt;br&gt;Keep track of purchased maps.&lt;br&gt;&lt;br&gt;See how many addresses and POI are in the device.</source>
        <translation>&lt;p align=left&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Suivez les informations de l&apos;appareil, comme le kilométrage et d&apos;autres statistiques.&lt;br&gt;&lt;br&gt;Voyez comment la mémoire de l&apos;appareil est répartie.&lt;br&gt;&lt;br&gt;Suivez les cartes achetées.&lt;br&gt;&lt;br&gt;Voyez combien d&apos;adresses et de points d&apos;intérêt contient l&apos;appareil.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;Backup or restore current device&lt;br&gt;</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;Sauvegarder ou restaurer l&apos;appareil actuel&lt;br&gt;</translation>
    </message>
    <message>
        <source>There doesn&apos;t appear to be any mileage data on this device.</source>
        <translation>Il ne semble y avoir aucune donnée de kilométrage sur cet appareil.</translation>
    </message>
    <message>
        <source>N/A</source>
        <translation>N/D</translation>
    </message>
    <message>
        <source> Addresses</source>
        <translation> adresses</translation>
    </message>
</context>
<context>
    <name>ZWDeviceInfoWidget</name>
    <message>
        <source>Free</source>
        <translation>Libre</translation>
    </message>
    <message>
        <source>Full</source>
        <translation>Utilisé</translation>
    </message>
</context>
</TS>
