<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_MX">
<context>
    <name>checkUpdateDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Diálogo</translation>
    </message>
    <message>
        <source>Checking for Updates.</source>
        <translation>Buscando actualizaciones.</translation>
    </message>
    <message>
        <source>    Cancel    </source>
        <translation>    Cancelar    </translation>
    </message>
    <message>
        <source>%p%</source>
        <translation>%p%</translation>
    </message>
</context>
<context>
    <name>ZWCheckDlg</name>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;Server is busy. Please try again.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;El servidor está ocupado. Inténtelo de nuevo.</translation>
    </message>
</context>
<context>
    <name>updateDialog</name>
    <message>
        <source>Update Available</source>
        <translation>Actualización disponible</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Actualizar</translation>
    </message>
    <message>
        <source>  Cancel  </source>
        <translation>  Cancelar  </translation>
    </message>
</context>
<context>
    <name>ZWUpdateDlg</name>
    <message>
        <source>Updates Available</source>
        <translation>Actualizaciones disponibles</translation>
    </message>
    <message>
        <source>Stashwell Update</source>
        <translation>Actualización de Stashwell</translation>
    </message>
    <message>
        <source>Software Update</source>
        <translation>Actualización del software</translation>
    </message>
    <message>
        <source>Map Update</source>
        <translation>Actualización de mapas</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Descripción</translation>
    </message>
    <message>
        <source>Current Ver.</source>
        <translation>Vers. actual</translation>
    </message>
    <message>
        <source>Latest Ver.</source>
        <translation>Última vers.</translation>
    </message>
    <message>
        <source>Cost</source>
        <translation>Costo</translation>
    </message>
    <message>
        <source>File Size</source>
        <translation>Tamaño</translation>
    </message>
    <message>
        <source>Free</source>
        <translation>Gratis</translation>
    </message>
    <message>
        <source>Buy</source>
        <translation>Comprar</translation>
    </message>
    <message>
        <source>Stashwell</source>
        <translation>Stashwell</translation>
    </message>
    <message>
        <source>Software</source>
        <translation>Software</translation>
    </message>
    <message>
        <source>Map</source>
        <translation>Mapa</translation>
    </message>
    <message>
        <source>Ver</source>
        <translation>Vers.</translation>
    </message>
</context>
<context>
    <name>updatingDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Diálogo</translation>
    </message>
    <message>
        <source>Cancel update?</source>
        <translation>¿Cancelar la actualización?</translation>
    </message>
    <message>
        <source>Updating</source>
        <translation>Actualizando</translation>
    </message>
    <message>
        <source>  -Updating </source>
        <translation>  -Actualizando </translation>
    </message>
    <message>
        <source>Warning: Make sure device and computer are not shut down during update.</source>
        <translation>Advertencia: no apague el dispositivo ni la computadora durante la actualización.</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Sí</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>(1/3)</source>
        <translation>(1/3)</translation>
    </message>
</context>
<context>
    <name>ZWUpdatingDlg</name>
    <message>
        <source>  -Downloading </source>
        <translation>  -Descargando </translation>
    </message>
    <message>
        <source>  -Unzipping </source>
        <translation>  -Descomprimiendo </translation>
    </message>
    <message>
        <source>  -Installing </source>
        <translation>  -Instalando </translation>
    </message>
    <message>
        <source>Download Time Remaining: </source>
        <translation>Tiempo de descarga restante: </translation>
    </message>
    <message>
        <source>Download Time Remaining:</source>
        <translation>Tiempo de descarga restante:</translation>
    </message>
    <message>
        <source>Unzip Time Remaining: </source>
        <translation>Tiempo de descompresión restante: </translation>
    </message>
    <message>
        <source>Install Time Remaining: </source>
        <translation>Tiempo de instalación restante: </translation>
    </message>
    <message>
        <source>hour</source>
        <translation>hora</translation>
    </message>
    <message>
        <source>hours</source>
        <translation>horas</translation>
    </message>
    <message>
        <source>minute</source>
        <translation>minuto</translation>
    </message>
    <message>
        <source>minutes</source>
        <translation>minutos</translation>
    </message>
    <message>
        <source>second</source>
        <translation>segundo</translation>
    </message>
    <message>
        <source>seconds</source>
        <translation>segundos</translation>
    </message>
    <message>
        <source>Device update has been interrupted. Please check that your device is connected and try again.</source>
        <translation>La actualización del dispositivo se interrumpió. Compruebe que el dispositivo esté conectado e inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;&lt;br&gt;PND needs to be update.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;&lt;br&gt;El GPS necesita actualizarse.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Please insert your SD card into your&lt;br&gt;&lt;br&gt;GPS device.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Inserte su tarjeta SD en su&lt;br&gt;&lt;br&gt;dispositivo GPS.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;&lt;br&gt;SD card not enough space for map.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;&lt;br&gt;No hay espacio suficiente en la tarjeta SD para el mapa.</translation>
    </message>
    <message>
        <source>Downloaded data was corrupted while downloading, please try again.</source>
        <translation>Los datos se dañaron durante la descarga; inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>A problem has occurred and your device was not able to be updated. Would you like to retry this update or cancel?</source>
        <translation>Se produjo un problema y no se pudo actualizar el dispositivo. ¿Desea reintentar esta actualización o cancelar?</translation>
    </message>
    <message>
        <source>The map upgrading process encountered an error. Would you like to retry or cancel this action?</source>
        <translation>La actualización de mapas encontró un error. ¿Desea reintentar o cancelar esta acción?</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;A problem has occurred and your device was not able to be updated. Would you like to retry this update or cancel?</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;Se produjo un problema y no se pudo actualizar el dispositivo. ¿Desea reintentar esta actualización o cancelar?</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;The map upgrading process encountered an error. Would you like to retry or cancel this action?</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;La actualización de mapas encontró un error. ¿Desea reintentar o cancelar esta acción?</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;&lt;br&gt;PND has incorrect software for Update.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;&lt;br&gt;El software del GPS no es el correcto para esta actualización.</translation>
    </message>
    <message>
        <source>Device power is too low for updating.&lt;br&gt;&lt;br&gt;Please recharge and try updating again.</source>
        <translation>La batería del dispositivo es demasiado baja para actualizar.&lt;br&gt;&lt;br&gt;Recárguela e inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;Please connect your device.&lt;br&gt;</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;Conecte su dispositivo.&lt;br&gt;</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;Installation has been initiated. Please unplug and wait for your device to restart. After restarting, please connect your device again to complete the installation process.&lt;br&gt;</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;La instalación ha comenzado. Desconecte el dispositivo y espere a que se reinicie. Después, vuelva a conectarlo para completar la instalación.&lt;br&gt;</translation>
    </message>
    <message>
        <source>To complete your software update, please locate and press the RESET button on the rear of your device. If your device does not have a RESET button or it can not be located, disconnect your device from the USB connection and promptly reconnect it. This process is required to ensure proper initialization of your device.</source>
        <translation>Para completar la actualización del software, pulse el botón RESET en la parte trasera del dispositivo. Si el dispositivo no tiene botón RESET o no lo encuentra, desconéctelo del USB y vuelva a conectarlo enseguida. Este paso es necesario para que el dispositivo se inicie correctamente.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;Map update has completed.&lt;br&gt;</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;La actualización de mapas ha finalizado.&lt;br&gt;</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Unable to Check for updates. Please check your Internet connection and try again.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;No se pueden buscar actualizaciones. Compruebe su conexión a Internet e inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;The Stashwell update has been downloaded, but its setup program was not started.&lt;br&gt;&lt;br&gt;%1</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;La actualización de Stashwell se descargó, pero su programa de instalación no se inició.&lt;br&gt;&lt;br&gt;%1</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;The setup program of the Stashwell update could not be started.&lt;br&gt;&lt;br&gt;%1</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;No se pudo iniciar el programa de instalación de la actualización de Stashwell.&lt;br&gt;&lt;br&gt;%1</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;</translation>
    </message>
    <message>
        <source>This update is not meant for your device.</source>
        <translation>Esta actualización no es para su dispositivo.</translation>
    </message>
</context>
<context>
    <name>BackupProgressbar</name>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Restoring data.</source>
        <translation>Restaurando datos.</translation>
    </message>
    <message>
        <source>Backing up data. </source>
        <translation>Respaldando datos. </translation>
    </message>
    <message>
        <source>Restore has been completed.</source>
        <translation>La restauración ha finalizado.</translation>
    </message>
    <message>
        <source>Restore error.</source>
        <translation>Error de restauración.</translation>
    </message>
    <message>
        <source>backup has been completed.</source>
        <translation>copia de seguridad finalizada.</translation>
    </message>
    <message>
        <source>backup error.</source>
        <translation>error de copia de seguridad.</translation>
    </message>
</context>
<context>
    <name>MileageExportDialog</name>
    <message>
        <source>The From date is after the To date. Please choose a From date on or before the To date.</source>
        <translation>La fecha “Desde” es posterior a la fecha “Hasta”. Elija una fecha “Desde” anterior o igual a la fecha “Hasta”.</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>Diálogo</translation>
    </message>
    <message>
        <source>Select the time frame you wish to export your report from using the calendars below
</source>
        <translation>Elija en los calendarios de abajo el periodo de su informe
</translation>
    </message>
    <message>
        <source>From</source>
        <translation>Desde</translation>
    </message>
    <message>
        <source>To</source>
        <translation>Hasta</translation>
    </message>
    <message>
        <source>M/d/yyyy</source>
        <translation>dd/MM/yyyy</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportar</translation>
    </message>
    <message>
        <source>Your mileage report has been successfully created.</source>
        <translation>Su informe de kilometraje se creó correctamente.</translation>
    </message>
    <message>
        <source>The dates you selected did not contain any mileage data.</source>
        <translation>Las fechas seleccionadas no contienen datos de kilometraje.</translation>
    </message>
    <message>
        <source>There doesn&apos;t appear to be any mileage data on this device.</source>
        <translation>Parece que no hay datos de kilometraje en este dispositivo.</translation>
    </message>
    <message>
        <source>Your mileage report could not be written.</source>
        <translation>No se pudo guardar su informe de kilometraje.</translation>
    </message>
</context>
<context>
    <name>backingupPNDDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Diálogo</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
</context>
<context>
    <name>ZWFailureText</name>
    <message>
        <source>Your device was disconnected. Please connect it and try again.</source>
        <translation>Su dispositivo se desconectó. Conéctelo e inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>Your device is read-only: nothing can be written to it. Check that it is not write-protected and try again.</source>
        <translation>Su dispositivo es de solo lectura: no se puede escribir nada en él. Compruebe que no esté protegido contra escritura e inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>There is not enough space on your device: %1 needed, %2 free.</source>
        <translation>No hay espacio suficiente en su dispositivo: se necesitan %1, hay %2 libres.</translation>
    </message>
    <message>
        <source>There is not enough space on your device: %1 needed.</source>
        <translation>No hay espacio suficiente en su dispositivo: se necesitan %1.</translation>
    </message>
    <message>
        <source>There is not enough space on your device: only %1 free.</source>
        <translation>No hay espacio suficiente en su dispositivo: solo hay %1 libres.</translation>
    </message>
    <message>
        <source>There is not enough space on your device.</source>
        <translation>No hay espacio suficiente en su dispositivo.</translation>
    </message>
    <message>
        <source>There is not enough space on this computer. Free some space and try again.</source>
        <translation>No hay espacio suficiente en esta computadora. Libere espacio e inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>The update file is damaged. Please try again.</source>
        <translation>El archivo de actualización está dañado. Inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>The backup file on this computer is damaged and cannot be restored.</source>
        <translation>El archivo de copia de seguridad de esta computadora está dañado y no se puede restaurar.</translation>
    </message>
    <message>
        <source>There is no backup of this device on this computer.</source>
        <translation>No hay ninguna copia de seguridad de este dispositivo en esta computadora.</translation>
    </message>
    <message>
        <source>The backup file on this computer holds an entry that cannot be written safely onto the device (a name leading outside it, a link, or a file where a folder must go): nothing was restored.</source>
        <translation>El archivo de copia de seguridad de este equipo contiene una entrada que no se puede escribir de forma segura en el dispositivo (un nombre que lleva fuera de él, un enlace o un archivo donde debe ir una carpeta): no se restauró nada.</translation>
    </message>
    <message>
        <source>%1 is not a folder of yours alone (it is a link, another user's folder or no folder): no backup was written to it.</source>
        <translation>%1 no es una carpeta solo suya (es un enlace, la carpeta de otro usuario o no es una carpeta): no se escribió ninguna copia de seguridad en ella.</translation>
    </message>
    <message>
        <source>The backup %1 is not a file of yours (it is a link, another user's file or no plain file): it was not restored.</source>
        <translation>La copia de seguridad %1 no es un archivo suyo (es un enlace, el archivo de otro usuario o no es un archivo normal): no se restauró.</translation>
    </message>
</context>
</TS>
