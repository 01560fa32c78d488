<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- Spanish (Mexico) texts of the device information page and its memory bar. -->
<TS version="2.1" language="es_MX">
<context>
    <name>deviceForm</name>
    <message>
        <source>Form</source>
        <translation>Formulario</translation>
    </message>
    <message>
        <source>   Device Profile</source>
        <translation>   Perfil del dispositivo</translation>
    </message>
    <message>
        <source>   Device Name:</source>
        <translation>   Nombre del dispositivo:</translation>
    </message>
    <message>
        <source>   Model:</source>
        <translation>   Modelo:</translation>
    </message>
    <message>
        <source>   Serial #:</source>
        <translation>   N.º de serie:</translation>
    </message>
    <message>
        <source>   Software Version:</source>
        <translation>   Versión del software:</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>   Total Distance Driven:</source>
        <translation>   Distancia total recorrida:</translation>
    </message>
    <message>
        <source>   Avg.Speed:</source>
        <translation>   Velocidad prom.:</translation>
    </message>
    <message>
        <source>   Top Speed:</source>
        <translation>   Velocidad máx.:</translation>
    </message>
    <message>
        <source>   Longest Trip (distance):</source>
        <translation>   Viaje más largo (distancia):</translation>
    </message>
    <message>
        <source>   Longest Trip (time):</source>
        <translation>   Viaje más largo (tiempo):</translation>
    </message>
    <message>
        <source>   Avg. Trip (distance):</source>
        <translation>   Viaje prom. (distancia):</translation>
    </message>
    <message>
        <source>   Avg. Trip (time):</source>
        <translation>   Viaje prom. (tiempo):</translation>
    </message>
    <message>
        <source>   Mileage Report</source>
        <translation>   Informe de kilometraje</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportar</translation>
    </message>
    <message>
        <source>Shop @ Zephrane</source>
        <translation>Tienda Zephrane</translation>
    </message>
    <message>
        <source>    Check for Updates    </source>
        <translation>    Buscar actualizaciones    </translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ayuda</translation>
    </message>
    <message>
        <source>       Backup &amp;&amp; Restore       </source>
        <translation>       Copia de seguridad &amp;&amp; restauración       </translation>
    </message>
</context>
<context>
    <name>deviceRightForm</name>
    <message>
        <source>Form</source>
        <translation>Formulario</translation>
    </message>
    <message>
        <source>   Address Info</source>
        <translation>   Información de direcciones</translation>
    </message>
    <message>
        <source>  Device Memory</source>
        <translation>  Memoria del dispositivo</translation>
    </message>
    <message>
        <source>  Card Memory</source>
        <translation>  Memoria de la tarjeta</translation>
    </message>
</context>
<context>
    <name>ZWDeviceWidget</name>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Please enter a name for your device.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Escriba un nombre para su dispositivo.</translation>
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
        <source>&lt;p align=left&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Keep track of device information like mileage and other stats.&lt;br&gt;&lt;br&gt;See how your device memory is allocated.&lt;br&gt;&lt;br&gt;Keep track of purchased maps.&lt;br&gt;&lt;br&gt;See how many addresses and POI are in the device.</source>
        <translation>&lt;p align=left&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Consulte la información del dispositivo, como el kilometraje y otras estadísticas.&lt;br&gt;&lt;br&gt;Vea cómo se distribuye la memoria del dispositivo.&lt;br&gt;&lt;br&gt;Consulte los mapas comprados.&lt;br&gt;&lt;br&gt;Vea cuántas direcciones y puntos de interés hay en el dispositivo.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;Backup or restore current device&lt;br&gt;</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;Copia de seguridad o restauración del dispositivo actual&lt;br&gt;</translation>
    </message>
    <message>
        <source>There doesn&apos;t appear to be any mileage data on this device.</source>
        <translation>Parece que no hay datos de kilometraje en este dispositivo.</translation>
    </message>
    <message>
        <source>N/A</source>
        <translation>N/D</translation>
    </message>
    <message>
        <source> Addresses</source>
        <translation> direcciones</translation>
    </message>
    <message>
        <source>The local database %1 cannot be read (%2). The device&apos;s figures and maps are not shown.</source>
        <translation>No se puede leer la base de datos local %1 (%2). No se muestran los datos ni los mapas del dispositivo.</translation>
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
        <translation>Ocupado</translation>
    </message>
</context>
<context>
    <name>ZWAddOnsModel</name>
    <message>
        <source> Loaded Maps</source>
        <translation> Mapas cargados</translation>
    </message>
    <message>
        <source>Downloaded Content</source>
        <translation>Contenido descargado</translation>
    </message>
</context>
<context>
    <name>ZWAddOnsWidget</name>
    <message>
        <source>Select Content for More Information</source>
        <translation>Seleccione un contenido para ver más información</translation>
    </message>
    <message>
        <source>For more details on maps, please visit %1</source>
        <translation>Para obtener más detalles sobre los mapas, visite %1</translation>
    </message>
    <message>
        <source>This content ends on</source>
        <translation>Este contenido termina el</translation>
    </message>
    <message>
        <source>No content was selected to delete.</source>
        <translation>No se seleccionó ningún contenido para eliminar.</translation>
    </message>
    <message>
        <source>Delete content local copy?</source>
        <translation>¿Eliminar la copia local del contenido?</translation>
    </message>
    <message>
        <source>After purchasing press &quot;Check for Updates&quot; button to see your new content.</source>
        <translation>Después de la compra, presione &quot;Buscar actualizaciones&quot; para ver su nuevo contenido.</translation>
    </message>
    <message>
        <source>Learn about new content under details.</source>
        <translation>Conozca el nuevo contenido en Detalles.</translation>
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
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Actualizar</translation>
    </message>
    <message>
        <source>The local database %1 cannot be read (%2). The purchased content is not shown.</source>
        <translation>No se puede leer la base de datos local %1 (%2). No se muestra el contenido comprado.</translation>
    </message>
</context>
<context>
    <name>addOnsForm</name>
    <message>
        <source>Form</source>
        <translation>Formulario</translation>
    </message>
    <message>
        <source>Shop @ Zephrane</source>
        <translation>Tienda Zephrane</translation>
    </message>
    <message>
        <source>     Check for Updates    </source>
        <translation>     Buscar actualizaciones    </translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ayuda</translation>
    </message>
</context>
<context>
    <name>addOnsRightForm</name>
    <message>
        <source>Form</source>
        <translation>Formulario</translation>
    </message>
    <message>
        <source>Select Content for More Information</source>
        <translation>Seleccione un contenido para ver más información</translation>
    </message>
    <message>
        <source>  Details</source>
        <translation>  Detalles</translation>
    </message>
</context>
</TS>
