<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- French (Canada) texts of the content page, for the page screenshots; the
     device page's are in the program's catalogue gui/device/translations. -->
<TS version="2.1" language="fr_CA">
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
        <translation>Sélectionnez un contenu pour plus d'informations</translation>
    </message>
    <message>
        <source>This content ends on</source>
        <translation>Ce contenu prend fin le</translation>
    </message>
    <message>
        <source>For more details on maps, please visit %1</source>
        <translation>Pour plus de détails sur les cartes, visitez %1</translation>
    </message>
    <message>
        <source>No content was selected to delete.</source>
        <translation>Aucun contenu n'a été sélectionné pour la suppression.</translation>
    </message>
    <message>
        <source>Delete content local copy?</source>
        <translation>Supprimer la copie locale du contenu?</translation>
    </message>
    <message>
        <source>After purchasing press &quot;Check for Updates&quot; button to see your new content.</source>
        <translation>Après l'achat, appuyez sur « Rechercher les mises à jour » pour voir votre nouveau contenu.</translation>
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
        <source>Map update available</source>
        <translation>Mise à jour des cartes disponible</translation>
    </message>
    <message>
        <source>No update available</source>
        <translation>Aucune mise à jour disponible</translation>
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
        <translation>Rechercher les mises à jour</translation>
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
        <translation>Sélectionnez un contenu pour plus d'informations</translation>
    </message>
    <message>
        <source>  Details</source>
        <translation>  Détails</translation>
    </message>
</context>
</TS>
