<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- Spanish (Mexico) texts of the address-book page's checks, saving, deleting and tooltips. -->
<TS version="2.1" language="es_MX">
<context>
    <name>ZWAddressBookWidget</name>
    <message>
        <source>Please fill in the following field(s):&lt;br&gt;&lt;br&gt;</source>
        <translation>Complete los siguientes campos:&lt;br&gt;&lt;br&gt;</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Please input Address Name.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Introduzca el nombre de la dirección.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;An entry with that name and address already exists. Please use a different name and address.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Ya existe una entrada con ese nombre y esa dirección. Use otro nombre y otra dirección.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Please input Category name.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Introduzca el nombre de la categoría.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;An entry with that name already exists. Please use a different name.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Ya existe una entrada con ese nombre. Use otro nombre.</translation>
    </message>
    <message>
        <source>Select the address book you want to delete.</source>
        <translation>Seleccione las entradas de la libreta de direcciones que desea eliminar.</translation>
    </message>
    <message>
        <source>Delete </source>
        <translation>¿Eliminar </translation>
    </message>
    <message>
        <source> address? </source>
        <translation> dirección? </translation>
    </message>
    <message>
        <source> addresses? </source>
        <translation> direcciones? </translation>
    </message>
    <message>
        <source>This will also delete the addresses from your devices during the next sync.</source>
        <translation>Las direcciones también se eliminarán de sus dispositivos en la próxima sincronización.</translation>
    </message>
    <message>
        <source>New Address</source>
        <translation>Nueva dirección</translation>
    </message>
    <message>
        <source>Validate</source>
        <translation>Validar</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>Sync</source>
        <translation>Sincronizar</translation>
    </message>
    <message>
        <source>Software update available</source>
        <translation>Actualización de software disponible</translation>
    </message>
    <message>
        <source>No update available</source>
        <translation>No hay actualizaciones disponibles</translation>
    </message>
    <message>
        <source>Map update available</source>
        <translation>Actualización de mapas disponible</translation>
    </message>
    <message>
        <source>For all devices</source>
        <translation>Para todos los dispositivos</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;There is not enough space on this computer to save your changes. Free some space on its disk and try again.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;No hay espacio suficiente en este equipo para guardar sus cambios. Libere espacio en su disco e inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Your changes could not be saved on this computer: %1</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;No se pudieron guardar sus cambios en este equipo: %1</translation>
    </message>
    <message>
        <source>the address book did not take them.</source>
        <translation>la libreta de direcciones no los aceptó.</translation>
    </message>
</context>
</TS>
