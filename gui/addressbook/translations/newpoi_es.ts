<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- Spanish (Mexico) texts of the add-to-address-book dialog and its form. -->
<TS version="2.1" language="es_MX">
<context>
    <name>ZWNewPoiForm</name>
    <message>
        <source>Add to Address Book</source>
        <translation>Agregar a la libreta de direcciones</translation>
    </message>
    <message>
        <source>Address Icon</source>
        <translation>Icono de dirección</translation>
    </message>
    <message>
        <source>Add to Category</source>
        <translation>Agregar a categoría</translation>
    </message>
    <message>
        <source>Brazil</source>
        <translation>Brasil</translation>
    </message>
    <message>
        <source>United States</source>
        <translation>Estados Unidos</translation>
    </message>
    <message>
        <source>Canada</source>
        <translation>Canadá</translation>
    </message>
    <message>
        <source>Province</source>
        <translation>Provincia</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Estado</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Street 1</source>
        <translation>Calle 1</translation>
    </message>
    <message>
        <source>Street 2</source>
        <translation>Calle 2</translation>
    </message>
    <message>
        <source>City</source>
        <translation>Ciudad</translation>
    </message>
    <message>
        <source>Zip Code</source>
        <translation>Código postal</translation>
    </message>
    <message>
        <source>Phone</source>
        <translation>Teléfono</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Please input Address Name.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Escriba el nombre de la dirección.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;An entry with that name and address already exists. Please use a different name and address.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Ya existe una entrada con ese nombre y esa dirección. Use otro nombre y otra dirección.</translation>
    </message>
    <message>
        <source>Please fill in the following field(s):&lt;br&gt;&lt;br&gt;</source>
        <translation>Complete los campos siguientes:&lt;br&gt;&lt;br&gt;</translation>
    </message>
</context>
<context>
    <name>newPOIForm</name>
    <message>
        <source>Dialog</source>
        <translation>Diálogo</translation>
    </message>
    <message>
        <source>POI Name</source>
        <translation>Nombre del PDI</translation>
    </message>
    <message>
        <source>Street 1</source>
        <translation>Calle 1</translation>
    </message>
    <message>
        <source>Street 2</source>
        <translation>Calle 2</translation>
    </message>
    <message>
        <source>City</source>
        <translation>Ciudad</translation>
    </message>
    <message>
        <source>Select POI Type</source>
        <translation>Seleccione el tipo de PDI</translation>
    </message>
    <message>
        <source>Add to Category</source>
        <translation>Agregar a categoría</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Estado</translation>
    </message>
    <message>
        <source>Zip Code</source>
        <translation>Código postal</translation>
    </message>
    <message>
        <source>Country</source>
        <translation>País</translation>
    </message>
    <message>
        <source>Phone</source>
        <translation>Teléfono</translation>
    </message>
    <message>
        <source>Add to:</source>
        <translation>Agregar a:</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
</context>
</TS>
