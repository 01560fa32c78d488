<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- French (Canada) texts of the address-book page, its forms, the share form and the POI types. -->
<TS version="2.1" language="fr_CA">
<context>
    <name>ZWAddressBookWidget</name>
    <message>
        <source>&lt;p align=left&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Check boxes to select addresses you want synced to your device.&lt;br&gt;&lt;br&gt;To sync, press the blue icon below your address list.</source>
        <translation>&lt;p align=left&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Cochez les cases des adresses que vous voulez synchroniser avec votre appareil.&lt;br&gt;&lt;br&gt;Pour synchroniser, appuyez sur l'icône bleue sous votre liste d'adresses.</translation>
    </message>
    <message>
        <source>Brazil</source>
        <translation>Brésil</translation>
    </message>
    <message>
        <source>United States</source>
        <translation>États-Unis</translation>
    </message>
    <message>
        <source>Canada</source>
        <translation>Canada</translation>
    </message>
    <message>
        <source>Province</source>
        <translation>Province</translation>
    </message>
    <message>
        <source>State</source>
        <translation>État</translation>
    </message>
    <message>
        <source>Address Icon</source>
        <translation>Icône d'adresse</translation>
    </message>
    <message>
        <source>Add to Category</source>
        <translation>Ajouter à la catégorie</translation>
    </message>
    <message>
        <source>Note:</source>
        <translation>Note :</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Modifier</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Effacer</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Street 1</source>
        <translation>Rue 1</translation>
    </message>
    <message>
        <source>Street 2</source>
        <translation>Rue 2</translation>
    </message>
    <message>
        <source>City</source>
        <translation>Ville</translation>
    </message>
    <message>
        <source>Zip Code</source>
        <translation>Code postal</translation>
    </message>
    <message>
        <source>Phone</source>
        <translation>Téléphone</translation>
    </message>
    <message>
        <source>new category name</source>
        <translation>nom de la nouvelle catégorie</translation>
    </message>
    <message>
        <source>The local database %1 cannot be read (%2). The address book is not shown.</source>
        <translation>La base de données locale %1 ne peut pas être lue (%2). Le carnet d&apos;adresses n&apos;est pas affiché.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;The address book on your device is damaged and could not be read. Sync has stopped.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Le carnet d&apos;adresses de votre appareil est endommagé et n&apos;a pas pu être lu. La synchronisation s&apos;est arrêtée.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Your device is read-only: addresses cannot be written to it. Sync has stopped.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Votre appareil est en lecture seule : aucune adresse ne peut y être écrite. La synchronisation s&apos;est arrêtée.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;There is not enough space left on your device. Sync has stopped.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Il n&apos;y a plus assez d&apos;espace libre sur votre appareil. La synchronisation s&apos;est arrêtée.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;The address book on your device is in use by another program. Close that program and try again.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Le carnet d&apos;adresses de votre appareil est utilisé par un autre programme. Fermez ce programme et réessayez.</translation>
    </message>
</context>
<context>
    <name>ZWSharePOIForm</name>
    <message>
        <source>Share POI</source>
        <translation>Partager le PI</translation>
    </message>
    <message>
        <source>Share Category</source>
        <translation>Partager la catégorie</translation>
    </message>
    <message>
        <source>Enter recipients email address' (seperated by comma)</source>
        <translation>Entrez l'adresse courriel des destinataires (séparées par des virgules)</translation>
    </message>
    <message>
        <source>-</source>
        <translation>-</translation>
    </message>
    <message>
        <source>Velna wants you to know about </source>
        <translation>Velna veut vous faire connaître </translation>
    </message>
</context>
<context>
    <name>addressBookForm</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>  Check for Updates  </source>
        <translation>  Rechercher des mises à jour  </translation>
    </message>
    <message>
        <source>  Help  </source>
        <translation>  Aide  </translation>
    </message>
</context>
<context>
    <name>addPOIForm</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Adresse</translation>
    </message>
    <message>
        <source>Share POI item to your friends</source>
        <translation>Partager ce PI avec vos amis</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Street 1</source>
        <translation>Rue 1</translation>
    </message>
    <message>
        <source>Street 2</source>
        <translation>Rue 2</translation>
    </message>
    <message>
        <source>City</source>
        <translation>Ville</translation>
    </message>
    <message>
        <source>State</source>
        <translation>État</translation>
    </message>
    <message>
        <source>Zip Code</source>
        <translation>Code postal</translation>
    </message>
    <message>
        <source>Country</source>
        <translation>Pays</translation>
    </message>
    <message>
        <source>Phone</source>
        <translation>Téléphone</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Effacer</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
</context>
<context>
    <name>addPOIBrazilForm</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Adresse</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Street 1</source>
        <translation>Rue 1</translation>
    </message>
    <message>
        <source>Street 2</source>
        <translation>Rue 2</translation>
    </message>
    <message>
        <source>City</source>
        <translation>Ville</translation>
    </message>
    <message>
        <source>State</source>
        <translation>État</translation>
    </message>
    <message>
        <source>Zip Code</source>
        <translation>Code postal</translation>
    </message>
    <message>
        <source>Brazil</source>
        <translation>Brésil</translation>
    </message>
    <message>
        <source>Phone</source>
        <translation>Téléphone</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Effacer</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
</context>
<context>
    <name>addPOICategoryForm</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>Category Name</source>
        <translation>Nom de la catégorie</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Effacer</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
</context>
<context>
    <name>sharePoiDialog</name>
    <message>
        <source>Share POI</source>
        <translation>Partager le PI</translation>
    </message>
    <message>
        <source>Who would you like to share this POI with?</source>
        <translation>Avec qui voulez-vous partager ce PI?</translation>
    </message>
    <message>
        <source>Enter recipients email address' (seperated by comma)</source>
        <translation>Entrez l'adresse courriel des destinataires (séparées par des virgules)</translation>
    </message>
    <message>
        <source>Personalize message:</source>
        <translation>Message personnalisé :</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Partager</translation>
    </message>
</context>
<context>
    <name>POIClass</name>
    <message>
        <source>Home</source>
        <translation>Domicile</translation>
    </message>
    <message>
        <source>Work</source>
        <translation>Travail</translation>
    </message>
    <message>
        <source>Emergency Services</source>
        <translation>Services d'urgence</translation>
    </message>
    <message>
        <source>Gas</source>
        <translation>Essence</translation>
    </message>
    <message>
        <source>Coffee</source>
        <translation>Café</translation>
    </message>
    <message>
        <source>Food</source>
        <translation>Restauration</translation>
    </message>
    <message>
        <source>Shopping</source>
        <translation>Magasinage</translation>
    </message>
    <message>
        <source>Airports</source>
        <translation>Aéroports</translation>
    </message>
    <message>
        <source>Automotive Services</source>
        <translation>Services automobiles</translation>
    </message>
    <message>
        <source>ATM/Banks</source>
        <translation>Guichets/Banques</translation>
    </message>
    <message>
        <source>Business</source>
        <translation>Entreprises</translation>
    </message>
    <message>
        <source>Camping</source>
        <translation>Camping</translation>
    </message>
    <message>
        <source>Car Rental</source>
        <translation>Location de voitures</translation>
    </message>
    <message>
        <source>Education</source>
        <translation>Éducation</translation>
    </message>
    <message>
        <source>Entertainment</source>
        <translation>Divertissement</translation>
    </message>
    <message>
        <source>Grocery &amp; Convenience Stores</source>
        <translation>Épiceries et dépanneurs</translation>
    </message>
    <message>
        <source>Health Services</source>
        <translation>Services de santé</translation>
    </message>
    <message>
        <source>Home Improvement</source>
        <translation>Rénovation</translation>
    </message>
    <message>
        <source>Hotels</source>
        <translation>Hôtels</translation>
    </message>
    <message>
        <source>Marine</source>
        <translation>Marine</translation>
    </message>
    <message>
        <source>Nightlife</source>
        <translation>Vie nocturne</translation>
    </message>
    <message>
        <source>Parking</source>
        <translation>Stationnement</translation>
    </message>
    <message>
        <source>Public Buildings</source>
        <translation>Édifices publics</translation>
    </message>
    <message>
        <source>Religion</source>
        <translation>Religion</translation>
    </message>
    <message>
        <source>Rest Area</source>
        <translation>Aire de repos</translation>
    </message>
    <message>
        <source>Salon and Spa</source>
        <translation>Salon et spa</translation>
    </message>
    <message>
        <source>Sports and Recreation</source>
        <translation>Sports et loisirs</translation>
    </message>
    <message>
        <source>Tourism</source>
        <translation>Tourisme</translation>
    </message>
    <message>
        <source>Transportation</source>
        <translation>Transport</translation>
    </message>
    <message>
        <source>Other Services</source>
        <translation>Autres services</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Autre</translation>
    </message>
</context>
</TS>
