<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- French (Canada) texts of the add-to-address-book dialog and its form. -->
<TS version="2.1" language="fr_CA">
<context>
    <name>ZWNewPoiForm</name>
    <message>
        <source>Add to Address Book</source>
        <translation>Ajouter au carnet d'adresses</translation>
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
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Please input Address Name.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Veuillez entrer le nom de l'adresse.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;An entry with that name and address already exists. Please use a different name and address.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Une entrée portant ce nom et cette adresse existe déjà. Utilisez un autre nom et une autre adresse.</translation>
    </message>
    <message>
        <source>Please fill in the following field(s):&lt;br&gt;&lt;br&gt;</source>
        <translation>Veuillez remplir les champs suivants :&lt;br&gt;&lt;br&gt;</translation>
    </message>
</context>
<context>
    <name>newPOIForm</name>
    <message>
        <source>Dialog</source>
        <translation>Dialogue</translation>
    </message>
    <message>
        <source>POI Name</source>
        <translation>Nom du PI</translation>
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
        <source>Select POI Type</source>
        <translation>Choisir le type de PI</translation>
    </message>
    <message>
        <source>Add to Category</source>
        <translation>Ajouter à la catégorie</translation>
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
        <source>Add to:</source>
        <translation>Ajouter à :</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
</TS>
