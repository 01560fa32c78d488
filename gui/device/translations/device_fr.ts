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
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Please enter a name for your device.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Veuillez entrer un nom pour votre appareil.</translation>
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
    <message>
        <source>The local database %1 cannot be read (%2). The device&apos;s figures and maps are not shown.</source>
        <translation>La base de données locale %1 ne peut pas être lue (%2). Les chiffres et les cartes de l&apos;appareil ne sont pas affichés.</translation>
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
<context>
    <name>ZWAddOnsModel</name>
    <message>
        <source> Loaded Maps</source>
        <translation> Cartes chargées</translation>
    </message>
    <message>
        <source>Downloaded Content</source>
        <translation>Contenu téléchargé</translation>
    </message>
</context>
<context>
    <name>ZWAddOnsWidget</name>
    <message>
        <source>Select Content for More Information</source>
        <translation>Sélectionnez un contenu pour plus d&apos;informations</translation>
    </message>
    <message>
        <source>For more details on maps, please visit %1</source>
        <translation>Pour plus de détails sur les cartes, visitez %1</translation>
    </message>
    <message>
        <source>This content ends on</source>
        <translation>Ce contenu prend fin le</translation>
    </message>
    <message>
        <source>No content was selected to delete.</source>
        <translation>Aucun contenu n&apos;a été sélectionné pour la suppression.</translation>
    </message>
    <message>
        <source>Delete content local copy?</source>
        <translation>Supprimer la copie locale du contenu?</translation>
    </message>
    <message>
        <source>After purchasing press &quot;Check for Updates&quot; button to see your new content.</source>
        <translation>Après l&apos;achat, appuyez sur « Rechercher des mises à jour » pour voir votre nouveau contenu.</translation>
    </message>
    <message>
        <source>Learn about new content under details.</source>
        <translation>Découvrez le nouveau contenu sous Détails.</translation>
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
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Actualiser</translation>
    </message>
    <message>
        <source>The local database %1 cannot be read (%2). The purchased content is not shown.</source>
        <translation>La base de données locale %1 ne peut pas être lue (%2). Le contenu acheté n&apos;est pas affiché.</translation>
    </message>
</context>
<context>
    <name>addOnsForm</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>Shop @ Zephrane</source>
        <translation>Boutique Zephrane</translation>
    </message>
    <message>
        <source>     Check for Updates    </source>
        <translation>     Rechercher des mises à jour    </translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
</context>
<context>
    <name>addOnsRightForm</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>Select Content for More Information</source>
        <translation>Sélectionnez un contenu pour plus d&apos;informations</translation>
    </message>
    <message>
        <source>  Details</source>
        <translation>  Détails</translation>
    </message>
</context>
</TS>
