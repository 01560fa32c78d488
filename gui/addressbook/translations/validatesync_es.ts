<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- Spanish (Mexico) texts of the address-book page's validation, threaded search and Sync command. -->
<TS version="2.1" language="es_MX">
<context>
    <name>ZWAddressBookWidget</name>
    <message>
        <source>Unable to validate addresses. Please check your internet connection and try again.</source>
        <translation>No se pueden validar las direcciones. Compruebe su conexión a Internet e inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>A server error has prevented your newly added address(es) from syncing/validating at this time.</source>
        <translation>Un error del servidor impide por ahora sincronizar o validar las direcciones que agregó.</translation>
    </message>
    <message>
        <source>Please try again in 24 hours.</source>
        <translation>Inténtelo de nuevo dentro de 24 horas.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;Server is busy. Please try again.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;El servidor está ocupado. Inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;All addresses have been validated.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Todas las direcciones se han validado.</translation>
    </message>
    <message>
        <source>Validating addresses.</source>
        <translation>Validando direcciones.</translation>
    </message>
    <message>
        <source>The address(es) listed below appear to be invalid. Please double check the entry for errors.&lt;br&gt;If the problem persists the address may not be in our database.&lt;br&gt;To report an address that does not appear to be listed, follow this address:&lt;br&gt;</source>
        <translation>Las direcciones siguientes parecen no ser válidas. Revíselas para buscar errores.&lt;br&gt;Si el problema continúa, es posible que la dirección no esté en nuestra base de datos.&lt;br&gt;Para informar de una dirección que no aparece, siga este enlace:&lt;br&gt;</translation>
    </message>
    <message>
        <source>re-sorting all POIs</source>
        <translation>reordenando todos los PDI</translation>
    </message>
    <message>
        <source>Search  -progressing</source>
        <translation>Búsqueda  -en curso</translation>
    </message>
    <message>
        <source>Your device does not support the address book feature of Stashwell.</source>
        <translation>Su dispositivo no admite la libreta de direcciones de Stashwell.</translation>
    </message>
    <message>
        <source>All Stashwell addresses will not sync to this device.</source>
        <translation>Las direcciones de Stashwell no se sincronizarán con este dispositivo.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Please connect your device.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Conecte su dispositivo.</translation>
    </message>
    <message>
        <source>Sync addresses to </source>
        <translation>¿Sincronizar las direcciones con </translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Device was disconnected during Sync. Please connect and try again.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;El dispositivo se desconectó durante la sincronización. Conéctelo e inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;There is not enough space on this computer. Sync has stopped. Free some space on its disk and try again.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;No hay espacio suficiente en este equipo. La sincronización se ha detenido. Libere espacio en su disco e inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;The temporary folder on this computer could not be written to. Sync has stopped. Check the folder and try again.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;No se pudo escribir en la carpeta temporal de este equipo. La sincronización se ha detenido. Revise la carpeta e inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;The address book on this computer could not be read or written. Sync has stopped.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;No se pudo leer ni escribir la libreta de direcciones de este equipo. La sincronización se ha detenido.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Sync has been completed.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;La sincronización ha finalizado.</translation>
    </message>
    <message>
        <source>A software update is required in order to sync address books.</source>
        <translation>Se necesita una actualización del software para sincronizar las libretas de direcciones.</translation>
    </message>
</context>
</TS>
