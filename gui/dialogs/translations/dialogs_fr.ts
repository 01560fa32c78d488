<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_CA">
<context>
    <name>checkUpdateDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Dialogue</translation>
    </message>
    <message>
        <source>Checking for Updates.</source>
        <translation>Recherche de mises à jour.</translation>
    </message>
    <message>
        <source>    Cancel    </source>
        <translation>    Annuler    </translation>
    </message>
    <message>
        <source>%p%</source>
        <translation>%p %</translation>
    </message>
</context>
<context>
    <name>ZWCheckDlg</name>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;Server is busy. Please try again.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;Le serveur est occupé. Veuillez réessayer.</translation>
    </message>
</context>
<context>
    <name>updateDialog</name>
    <message>
        <source>Update Available</source>
        <translation>Mise à jour disponible</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Mettre à jour</translation>
    </message>
    <message>
        <source>  Cancel  </source>
        <translation>  Annuler  </translation>
    </message>
</context>
<context>
    <name>ZWUpdateDlg</name>
    <message>
        <source>Updates Available</source>
        <translation>Mises à jour disponibles</translation>
    </message>
    <message>
        <source>Stashwell Update</source>
        <translation>Mise à jour de Stashwell</translation>
    </message>
    <message>
        <source>Software Update</source>
        <translation>Mise à jour du logiciel</translation>
    </message>
    <message>
        <source>Map Update</source>
        <translation>Mise à jour des cartes</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Current Ver.</source>
        <translation>Vers. actuelle</translation>
    </message>
    <message>
        <source>Latest Ver.</source>
        <translation>Dernière vers.</translation>
    </message>
    <message>
        <source>Cost</source>
        <translation>Coût</translation>
    </message>
    <message>
        <source>File Size</source>
        <translation>Taille</translation>
    </message>
    <message>
        <source>Free</source>
        <translation>Gratuit</translation>
    </message>
    <message>
        <source>Buy</source>
        <translation>Acheter</translation>
    </message>
    <message>
        <source>Stashwell</source>
        <translation>Stashwell</translation>
    </message>
    <message>
        <source>Software</source>
        <translation>Logiciel</translation>
    </message>
    <message>
        <source>Map</source>
        <translation>Carte</translation>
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
        <translation>Dialogue</translation>
    </message>
    <message>
        <source>Cancel update?</source>
        <translation>Annuler la mise à jour?</translation>
    </message>
    <message>
        <source>Updating</source>
        <translation>Mise à jour</translation>
    </message>
    <message>
        <source>  -Updating </source>
        <translation>  -Mise à jour </translation>
    </message>
    <message>
        <source>Warning: Make sure device and computer are not shut down during update.</source>
        <translation>Attention : l'appareil et l'ordinateur ne doivent pas être éteints pendant la mise à jour.</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Oui</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Non</translation>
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
        <translation>  -Téléchargement </translation>
    </message>
    <message>
        <source>  -Unzipping </source>
        <translation>  -Décompression </translation>
    </message>
    <message>
        <source>  -Installing </source>
        <translation>  -Installation </translation>
    </message>
    <message>
        <source>Download Time Remaining: </source>
        <translation>Temps de téléchargement restant : </translation>
    </message>
    <message>
        <source>Download Time Remaining:</source>
        <translation>Temps de téléchargement restant :</translation>
    </message>
    <message>
        <source>Unzip Time Remaining: </source>
        <translation>Temps de décompression restant : </translation>
    </message>
    <message>
        <source>Install Time Remaining: </source>
        <translation>Temps d'installation restant : </translation>
    </message>
    <message>
        <source>hour</source>
        <translation>heure</translation>
    </message>
    <message>
        <source>hours</source>
        <translation>heures</translation>
    </message>
    <message>
        <source>minute</source>
        <translation>minute</translation>
    </message>
    <message>
        <source>minutes</source>
        <translation>minutes</translation>
    </message>
    <message>
        <source>second</source>
        <translation>seconde</translation>
    </message>
    <message>
        <source>seconds</source>
        <translation>secondes</translation>
    </message>
    <message>
        <source>Device update has been interrupted. Please check that your device is connected and try again.</source>
        <translation>La mise à jour de l'appareil a été interrompue. Vérifiez que votre appareil est branché et réessayez.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;&lt;br&gt;PND needs to be update.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;&lt;br&gt;Le GPS doit être mis à jour.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Please insert your SD card into your&lt;br&gt;&lt;br&gt;GPS device.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Veuillez insérer votre carte SD dans votre&lt;br&gt;&lt;br&gt;appareil GPS.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;&lt;br&gt;SD card not enough space for map.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;&lt;br&gt;Espace insuffisant sur la carte SD pour la carte.</translation>
    </message>
    <message>
        <source>Downloaded data was corrupted while downloading, please try again.</source>
        <translation>Les données ont été endommagées pendant le téléchargement, veuillez réessayer.</translation>
    </message>
    <message>
        <source>A problem has occurred and your device was not able to be updated. Would you like to retry this update or cancel?</source>
        <translation>Un problème est survenu et votre appareil n'a pas pu être mis à jour. Voulez-vous réessayer cette mise à jour ou annuler?</translation>
    </message>
    <message>
        <source>The map upgrading process encountered an error. Would you like to retry or cancel this action?</source>
        <translation>La mise à jour des cartes a rencontré une erreur. Voulez-vous réessayer ou annuler cette action?</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;A problem has occurred and your device was not able to be updated. Would you like to retry this update or cancel?</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;Un problème est survenu et votre appareil n'a pas pu être mis à jour. Voulez-vous réessayer cette mise à jour ou annuler?</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;The map upgrading process encountered an error. Would you like to retry or cancel this action?</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;La mise à jour des cartes a rencontré une erreur. Voulez-vous réessayer ou annuler cette action?</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;&lt;br&gt;PND has incorrect software for Update.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;&lt;br&gt;Le logiciel du GPS ne convient pas à cette mise à jour.</translation>
    </message>
    <message>
        <source>Device power is too low for updating.&lt;br&gt;&lt;br&gt;Please recharge and try updating again.</source>
        <translation>La batterie de l'appareil est trop faible pour la mise à jour.&lt;br&gt;&lt;br&gt;Rechargez-la et réessayez.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;Please connect your device.&lt;br&gt;</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;Veuillez brancher votre appareil.&lt;br&gt;</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;Installation has been initiated. Please unplug and wait for your device to restart. After restarting, please connect your device again to complete the installation process.&lt;br&gt;</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;L'installation a commencé. Débranchez votre appareil et attendez qu'il redémarre. Après le redémarrage, rebranchez-le pour terminer l'installation.&lt;br&gt;</translation>
    </message>
    <message>
        <source>To complete your software update, please locate and press the RESET button on the rear of your device. If your device does not have a RESET button or it can not be located, disconnect your device from the USB connection and promptly reconnect it. This process is required to ensure proper initialization of your device.</source>
        <translation>Pour terminer la mise à jour du logiciel, appuyez sur le bouton RESET à l'arrière de votre appareil. Si votre appareil n'a pas de bouton RESET ou si vous ne le trouvez pas, débranchez l'appareil du câble USB et rebranchez-le aussitôt. Cette étape est nécessaire pour que l'appareil démarre correctement.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;Map update has completed.&lt;br&gt;</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;La mise à jour des cartes est terminée.&lt;br&gt;</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Unable to Check for updates. Please check your Internet connection and try again.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Impossible de rechercher des mises à jour. Vérifiez votre connexion Internet et réessayez.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;The Stashwell update has been downloaded, but its setup program was not started.&lt;br&gt;&lt;br&gt;%1</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;La mise à jour de Stashwell a été téléchargée, mais son programme d'installation n'a pas été lancé.&lt;br&gt;&lt;br&gt;%1</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;The setup program of the Stashwell update could not be started.&lt;br&gt;&lt;br&gt;%1</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Le programme d'installation de la mise à jour de Stashwell n'a pas pu être lancé.&lt;br&gt;&lt;br&gt;%1</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;</translation>
    </message>
    <message>
        <source>This update is not meant for your device.</source>
        <translation>Cette mise à jour n&apos;est pas destinée à votre appareil.</translation>
    </message>
</context>
<context>
    <name>BackupProgressbar</name>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Restoring data.</source>
        <translation>Restauration des données.</translation>
    </message>
    <message>
        <source>Backing up data. </source>
        <translation>Sauvegarde des données. </translation>
    </message>
    <message>
        <source>Restore has been completed.</source>
        <translation>La restauration est terminée.</translation>
    </message>
    <message>
        <source>Restore error.</source>
        <translation>Erreur de restauration.</translation>
    </message>
    <message>
        <source>backup has been completed.</source>
        <translation>sauvegarde terminée.</translation>
    </message>
    <message>
        <source>backup error.</source>
        <translation>erreur de sauvegarde.</translation>
    </message>
</context>
<context>
    <name>MileageExportDialog</name>
    <message>
        <source>The From date is after the To date. Please choose a From date on or before the To date.</source>
        <translation>La date « Du » est postérieure à la date « Au ». Choisissez une date « Du » antérieure ou égale à la date « Au ».</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>Dialogue</translation>
    </message>
    <message>
        <source>Select the time frame you wish to export your report from using the calendars below
</source>
        <translation>Choisissez dans les calendriers ci-dessous la période de votre rapport
</translation>
    </message>
    <message>
        <source>From</source>
        <translation>Du</translation>
    </message>
    <message>
        <source>To</source>
        <translation>Au</translation>
    </message>
    <message>
        <source>M/d/yyyy</source>
        <translation>yyyy-MM-dd</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exporter</translation>
    </message>
    <message>
        <source>Your mileage report has been successfully created.</source>
        <translation>Votre rapport de kilométrage a été créé.</translation>
    </message>
    <message>
        <source>The dates you selected did not contain any mileage data.</source>
        <translation>Les dates choisies ne contiennent aucune donnée de kilométrage.</translation>
    </message>
    <message>
        <source>There doesn&apos;t appear to be any mileage data on this device.</source>
        <translation>Il ne semble y avoir aucune donnée de kilométrage sur cet appareil.</translation>
    </message>
    <message>
        <source>Your mileage report could not be written.</source>
        <translation>Votre rapport de kilométrage n&apos;a pas pu être enregistré.</translation>
    </message>
</context>
<context>
    <name>backingupPNDDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Dialogue</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>ZWFailureText</name>
    <message>
        <source>Your device was disconnected. Please connect it and try again.</source>
        <translation>Votre appareil a été débranché. Branchez-le et réessayez.</translation>
    </message>
    <message>
        <source>Your device is read-only: nothing can be written to it. Check that it is not write-protected and try again.</source>
        <translation>Votre appareil est en lecture seule : rien ne peut y être écrit. Vérifiez qu&apos;il n&apos;est pas protégé en écriture et réessayez.</translation>
    </message>
    <message>
        <source>There is not enough space on your device: %1 needed, %2 free.</source>
        <translation>L&apos;espace est insuffisant sur votre appareil : %1 nécessaires, %2 libres.</translation>
    </message>
    <message>
        <source>There is not enough space on your device: %1 needed.</source>
        <translation>L&apos;espace est insuffisant sur votre appareil : %1 nécessaires.</translation>
    </message>
    <message>
        <source>There is not enough space on your device: only %1 free.</source>
        <translation>L&apos;espace est insuffisant sur votre appareil : seulement %1 libres.</translation>
    </message>
    <message>
        <source>There is not enough space on your device.</source>
        <translation>L&apos;espace est insuffisant sur votre appareil.</translation>
    </message>
    <message>
        <source>There is not enough space on this computer. Free some space and try again.</source>
        <translation>L&apos;espace est insuffisant sur cet ordinateur. Libérez de l&apos;espace et réessayez.</translation>
    </message>
    <message>
        <source>The update file is damaged. Please try again.</source>
        <translation>Le fichier de mise à jour est endommagé. Veuillez réessayer.</translation>
    </message>
    <message>
        <source>The backup file on this computer is damaged and cannot be restored.</source>
        <translation>Le fichier de sauvegarde sur cet ordinateur est endommagé et ne peut pas être restauré.</translation>
    </message>
    <message>
        <source>There is no backup of this device on this computer.</source>
        <translation>Il n&apos;y a aucune sauvegarde de cet appareil sur cet ordinateur.</translation>
    </message>
    <message>
        <source>The backup file on this computer holds an entry that cannot be written safely onto the device (a name leading outside it, a link, or a file where a folder must go): nothing was restored.</source>
        <translation>Le fichier de sauvegarde sur cet ordinateur contient une entrée qui ne peut pas être écrite sans risque sur l'appareil (un nom qui mène hors de celui-ci, un lien, ou un fichier là où doit se trouver un dossier) : rien n'a été restauré.</translation>
    </message>
    <message>
        <source>%1 is not a folder of yours alone (it is a link, another user's folder or no folder): no backup was written to it.</source>
        <translation>%1 n'est pas un dossier qui n'appartient qu'à vous (c'est un lien, le dossier d'un autre utilisateur ou pas un dossier) : aucune sauvegarde n'y a été écrite.</translation>
    </message>
    <message>
        <source>The backup %1 is not a file of yours (it is a link, another user's file or no plain file): it was not restored.</source>
        <translation>La sauvegarde %1 n'est pas un fichier qui vous appartient (c'est un lien, le fichier d'un autre utilisateur ou pas un fichier ordinaire) : elle n'a pas été restaurée.</translation>
    </message>
</context>
</TS>
