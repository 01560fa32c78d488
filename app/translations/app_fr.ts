<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_CA">
<context>
    <name>ZW2MainDlg</name>
    <message>
        <source>&lt;p align=left&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;&lt;br&gt;Thank you for using Zephrane Stashwell.&lt;br&gt;&lt;br&gt;You may begin using stashwell to organize your addresses. In order to update maps and software, you must connect and register your Zephrane GPS device.</source>
        <translation>&lt;p align=left&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;&lt;br&gt;Merci d'utiliser Stashwell Zephrane.&lt;br&gt;&lt;br&gt;Vous pouvez commencer à utiliser Stashwell pour organiser vos adresses. Pour mettre à jour les cartes et le logiciel, vous devez connecter et enregistrer votre appareil GPS Zephrane.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Unable to log in. Please check your Internet connection and try again.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Connexion impossible. Veuillez vérifier votre connexion Internet et réessayer.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;No combination of this e-mail address and password exists.&lt;br&gt;&lt;br&gt;Please check your user name and password and try again.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;Aucune combinaison de cette adresse courriel et de ce mot de passe n'existe.&lt;br&gt;&lt;br&gt;Veuillez vérifier votre nom d'utilisateur et votre mot de passe et réessayer.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;Server is busy. Please try again.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;Le serveur est occupé. Veuillez réessayer.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;&lt;br&gt;Your device is already registered.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;&lt;br&gt;Votre appareil est déjà enregistré.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;&lt;br&gt;Please connect your device.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;&lt;br&gt;Veuillez connecter votre appareil.</translation>
    </message>
    <message>
        <source>select</source>
        <translation>sélectionné</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;Remove </source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;Supprimer le profil </translation>
    </message>
    <message>
        <source> profile?</source>
        <translation> ?</translation>
    </message>
    <message>
        <source>New Address</source>
        <translation>Nouvelle adresse</translation>
    </message>
    <message>
        <source>Add a New User Account</source>
        <translation>Ajouter un compte d'utilisateur</translation>
    </message>
    <message>
        <source>Add a New Device Profile</source>
        <translation>Ajouter un profil d'appareil</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Couper</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copier</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Coller</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Tout sélectionner</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Préférences</translation>
    </message>
    <message>
        <source>About Stashwell</source>
        <translation>À propos de Stashwell</translation>
    </message>
    <message>
        <source>Stashwell Help</source>
        <translation>Aide de Stashwell</translation>
    </message>
    <message>
        <source>Check for Updates</source>
        <translation>Rechercher des mises à jour</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Fichier</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Édition</translation>
    </message>
    <message>
        <source>Accounts</source>
        <translation>Comptes</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>Log In</source>
        <translation>Ouvrir une session</translation>
    </message>
    <message>
        <source>Log Out</source>
        <translation>Fermer la session</translation>
    </message>
    <message>
        <source>My Account</source>
        <translation>Mon compte</translation>
    </message>
    <message>
        <source>Version </source>
        <translation>Version </translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Unable to Check for updates. Please check your Internet connection and try again.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Impossible de rechercher des mises à jour. Vérifiez votre connexion Internet et réessayez.</translation>
    </message>
    <message>
        <source>Installing maps. Please wait for installation to finish before unplugging your device.</source>
        <translation>Installation des cartes. Veuillez attendre la fin de l'installation avant de débrancher votre appareil.</translation>
    </message>
    <message>
        <source>There are no free maps available for download.</source>
        <translation>Aucune carte gratuite n'est disponible au téléchargement.</translation>
    </message>
    <message>
        <source> </source>
        <translation> </translation>
    </message>
    <message>
        <source>These local databases cannot be read; Stashwell goes on without their data:</source>
        <translation>Ces bases de données locales ne peuvent pas être lues ; Stashwell continue sans leurs données :</translation>
    </message>
</context>
<context>
    <name>ZWLoginForm</name>
    <message>
        <source>Log In</source>
        <translation>Connexion</translation>
    </message>
    <message>
        <source>Log into your Zephrane User Account to add it to Stashwell.</source>
        <translation>Connectez-vous à votre compte d'utilisateur Zephrane pour l'ajouter à Stashwell.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;One or more of the required fields are missing.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;Un ou plusieurs champs obligatoires sont vides.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Unable to log in. Please check your Internet connection and try again.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Connexion impossible. Veuillez vérifier votre connexion Internet et réessayer.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;No combination of this e-mail address and password exists.&lt;br&gt;&lt;br&gt;Please check your user name and password and try again.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;Aucune combinaison de cette adresse courriel et de ce mot de passe n'existe.&lt;br&gt;&lt;br&gt;Veuillez vérifier votre nom d'utilisateur et votre mot de passe et réessayer.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;Server is busy. Please try again.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;Le serveur est occupé. Veuillez réessayer.</translation>
    </message>
</context>
<context>
    <name>ZWRegisterPNDForm</name>
    <message>
        <source>Register </source>
        <translation>Enregistrer </translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;&lt;br&gt;Registration Successful.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;&lt;br&gt;Enregistrement réussi.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;&lt;br&gt;Registration Unsuccessful.&lt;br&gt;Please check your Internet&lt;br&gt;connection and try again.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;&lt;br&gt;Échec de l'enregistrement.&lt;br&gt;Veuillez vérifier votre connexion&lt;br&gt;Internet et réessayer.</translation>
    </message>
</context>
<context>
    <name>loginForm</name>
    <message>
        <source>login to Zephrane</source>
        <translation>connexion à Zephrane</translation>
    </message>
    <message>
        <source>In order to use Stashwell, you 
must have a Zephrane User Profile.</source>
        <translation>Pour utiliser Stashwell, vous 
devez avoir un profil d'utilisateur Zephrane.</translation>
    </message>
    <message>
        <source>Already have a Profile?</source>
        <translation>Vous avez déjà un profil ?</translation>
    </message>
    <message>
        <source>Email Address</source>
        <translation>Adresse courriel</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Mot de passe</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Connexion</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Remember Password &amp;&amp;</source>
        <translation>Mémoriser le mot de passe &amp;&amp;</translation>
    </message>
    <message>
        <source>       Automatically Log In</source>
        <translation>       Connexion automatique</translation>
    </message>
    <message>
        <source>&lt;!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.0//EN" "http://www.w3.org/TR/REC-html40/strict.dtd"&gt;
&lt;html&gt;&lt;head&gt;&lt;meta name="qrichtext" content="1" /&gt;&lt;style type="text/css"&gt;
p, li { white-space: pre-wrap; }
&lt;/style&gt;&lt;/head&gt;&lt;body style=" font-family:'Arial'; font-size:12pt; font-weight:400; font-style:normal;"&gt;
&lt;p style=" margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;"&gt;&lt;span style=" font-family:'Arial'; font-size:12pt; text-decoration: underline; color:#0055ff;"&gt;Forgot your password?&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.0//EN" "http://www.w3.org/TR/REC-html40/strict.dtd"&gt;
&lt;html&gt;&lt;head&gt;&lt;meta name="qrichtext" content="1" /&gt;&lt;style type="text/css"&gt;
p, li { white-space: pre-wrap; }
&lt;/style&gt;&lt;/head&gt;&lt;body style=" font-family:'Arial'; font-size:12pt; font-weight:400; font-style:normal;"&gt;
&lt;p style=" margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;"&gt;&lt;span style=" font-family:'Arial'; font-size:12pt; text-decoration: underline; color:#0055ff;"&gt;Mot de passe oublié ?&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.0//EN" "http://www.w3.org/TR/REC-html40/strict.dtd"&gt;
&lt;html&gt;&lt;head&gt;&lt;meta name="qrichtext" content="1" /&gt;&lt;style type="text/css"&gt;
p, li { white-space: pre-wrap; }
&lt;/style&gt;&lt;/head&gt;&lt;body style=" font-family:'Arial'; font-size:12pt; font-weight:400; font-style:normal;"&gt;
&lt;p style=" margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;"&gt;&lt;span style=" font-family:'Arial'; font-size:12pt; color:#0055ff;"&gt;Create a new profile.&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.0//EN" "http://www.w3.org/TR/REC-html40/strict.dtd"&gt;
&lt;html&gt;&lt;head&gt;&lt;meta name="qrichtext" content="1" /&gt;&lt;style type="text/css"&gt;
p, li { white-space: pre-wrap; }
&lt;/style&gt;&lt;/head&gt;&lt;body style=" font-family:'Arial'; font-size:12pt; font-weight:400; font-style:normal;"&gt;
&lt;p style=" margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;"&gt;&lt;span style=" font-family:'Arial'; font-size:12pt; color:#0055ff;"&gt;Créer un nouveau profil.&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>New to Zephrane?</source>
        <translation>Nouveau chez Zephrane ?</translation>
    </message>
    <message>
        <source>&lt;!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.0//EN" "http://www.w3.org/TR/REC-html40/strict.dtd"&gt;
&lt;html&gt;&lt;head&gt;&lt;meta name="qrichtext" content="1" /&gt;&lt;style type="text/css"&gt;
p, li { white-space: pre-wrap; }
&lt;/style&gt;&lt;/head&gt;&lt;body style=" font-family:'Arial'; font-size:12pt; font-weight:400; font-style:normal;"&gt;
&lt;p style=" margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;"&gt;&lt;span style=" font-family:'Arial'; font-size:12pt; text-decoration: underline; color:#0055ff;"&gt;Create your account&lt;/span&gt;&lt;span style=" font-family:'Arial'; font-size:12pt; color:#0055ff;"&gt;.&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.0//EN" "http://www.w3.org/TR/REC-html40/strict.dtd"&gt;
&lt;html&gt;&lt;head&gt;&lt;meta name="qrichtext" content="1" /&gt;&lt;style type="text/css"&gt;
p, li { white-space: pre-wrap; }
&lt;/style&gt;&lt;/head&gt;&lt;body style=" font-family:'Arial'; font-size:12pt; font-weight:400; font-style:normal;"&gt;
&lt;p style=" margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;"&gt;&lt;span style=" font-family:'Arial'; font-size:12pt; text-decoration: underline; color:#0055ff;"&gt;Créez votre compte&lt;/span&gt;&lt;span style=" font-family:'Arial'; font-size:12pt; color:#0055ff;"&gt;.&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
</context>
<context>
    <name>registerPndDialog</name>
    <message>
        <source>Register PND</source>
        <translation>Enregistrer l'appareil</translation>
    </message>
    <message>
        <source>What would you like to name this device?</source>
        <translation>Quel nom voulez-vous donner à cet appareil ?</translation>
    </message>
    <message>
        <source>(Can be changed later.)</source>
        <translation>(Modifiable plus tard.)</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>   Cancel   </source>
        <translation>   Annuler   </translation>
    </message>
</context>
<context>
    <name>ZWTrayMenu</name>
    <message>
        <source> Zephrane Stashwell </source>
        <translation> Stashwell Zephrane </translation>
    </message>
    <message>
        <source> Choose a Language </source>
        <translation> Choisir une langue </translation>
    </message>
    <message>
        <source> Run at Startup </source>
        <translation> Lancer au démarrage </translation>
    </message>
    <message>
        <source> Check for Updates Every 24 Hours </source>
        <translation> Mises à jour toutes les 24 heures </translation>
    </message>
    <message>
        <source> Check for Updates Now </source>
        <translation> Rechercher des mises à jour maintenant </translation>
    </message>
    <message>
        <source> My Account </source>
        <translation> Mon compte </translation>
    </message>
    <message>
        <source> Manage Devices... </source>
        <translation> Gérer les appareils... </translation>
    </message>
    <message>
        <source> Preferences </source>
        <translation> Préférences </translation>
    </message>
    <message>
        <source> Log In </source>
        <translation> Ouvrir une session </translation>
    </message>
    <message>
        <source> Log Out </source>
        <translation> Fermer la session </translation>
    </message>
    <message>
        <source> About </source>
        <translation> À propos </translation>
    </message>
    <message>
        <source> Exit </source>
        <translation> Quitter </translation>
    </message>
</context>
<context>
    <name>ZWPreferencesForm</name>
    <message>
        <source>Preferences</source>
        <translation>Préférences</translation>
    </message>
    <message>
        <source>Never</source>
        <translation>Jamais</translation>
    </message>
    <message>
        <source>Every 24 Hours</source>
        <translation>Toutes les 24 heures</translation>
    </message>
    <message>
        <source>Miles/Feet</source>
        <translation>Milles/pieds</translation>
    </message>
    <message>
        <source>Kilometers/Meters</source>
        <translation>Kilomètres/mètres</translation>
    </message>
</context>
<context>
    <name>preferencesDialog</name>
    <message>
        <source>Preferences</source>
        <translation>Préférences</translation>
    </message>
    <message>
        <source>Check for Updates:</source>
        <translation>Rechercher des mises à jour :</translation>
    </message>
    <message>
        <source>Language Selection:</source>
        <translation>Choix de la langue :</translation>
    </message>
    <message>
        <source>Units:</source>
        <translation>Unités :</translation>
    </message>
    <message>
        <source>Automatically Validate Addresses</source>
        <translation>Valider automatiquement les adresses</translation>
    </message>
    <message>
        <source>Automatically Backup Upon Start</source>
        <translation>Sauvegarder automatiquement au démarrage</translation>
    </message>
    <message>
        <source>       OK       </source>
        <translation>       OK       </translation>
    </message>
    <message>
        <source>    Cancel    </source>
        <translation>    Annuler    </translation>
    </message>
</context>
<context>
    <name>ZWDevicesListWidget</name>
    <message>
        <source>Devices</source>
        <translation>Appareils</translation>
    </message>
    <message>
        <source>Profile Name</source>
        <translation>Nom du profil</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>Modèle</translation>
    </message>
    <message>
        <source>Serial #</source>
        <translation>N° de série</translation>
    </message>
    <message>
        <source>Software</source>
        <translation>Logiciel</translation>
    </message>
    <message>
        <source>Map</source>
        <translation>Carte</translation>
    </message>
</context>
<context>
    <name>deviceslistForm</name>
    <message>
        <source>Update Available</source>
        <translation>Mise à jour disponible</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>  Close  </source>
        <translation>  Fermer  </translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Software</source>
        <translation>Logiciel</translation>
    </message>
    <message>
        <source>Ver</source>
        <translation>Vers.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;In order to update maps for your device, an update is required. Please make sure the battery of your device is charged before proceeding and do not disconnect during the update.&lt;br&gt;&lt;br&gt;</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;Pour mettre à jour les cartes de votre appareil, une mise à jour est requise. Assurez-vous que la pile de votre appareil est chargée avant de continuer et ne le débranchez pas pendant la mise à jour.&lt;br&gt;&lt;br&gt;</translation>
    </message>
</context>
<context>
    <name>MenuItem</name>
    <message>
        <source>MenuItem</source>
        <translation>MenuItem</translation>
    </message>
</context>
<context>
    <name>TitleMenu</name>
    <message>
        <source>TitleMenu</source>
        <translation>TitleMenu</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
</context>
<context>
    <name>ZwTrayMain</name>
    <message>
        <source>ZwTray cannot start: its lock file %1 is a symbolic link.</source>
        <translation>ZwTray ne peut pas démarrer : son fichier de verrou %1 est un lien symbolique.</translation>
    </message>
    <message>
        <source>ZwTray cannot start: its lock file %1 is a folder.</source>
        <translation>ZwTray ne peut pas démarrer : son fichier de verrou %1 est un dossier.</translation>
    </message>
    <message>
        <source>ZwTray cannot start: its lock file %1 is not a plain file (a FIFO, a device or a socket).</source>
        <translation>ZwTray ne peut pas démarrer : son fichier de verrou %1 n'est pas un fichier ordinaire (un FIFO, un périphérique ou un socket).</translation>
    </message>
    <message>
        <source>ZwTray cannot start: its lock file %1 belongs to another user.</source>
        <translation>ZwTray ne peut pas démarrer : son fichier de verrou %1 appartient à un autre utilisateur.</translation>
    </message>
    <message>
        <source>ZwTray cannot start: its lock file %1 has more than one name (a hard link).</source>
        <translation>ZwTray ne peut pas démarrer : son fichier de verrou %1 porte plus d'un nom (un lien physique).</translation>
    </message>
    <message>
        <source>ZwTray cannot start: its lock file %1 cannot be opened for writing (%2).</source>
        <translation>ZwTray ne peut pas démarrer : son fichier de verrou %1 ne peut pas être ouvert en écriture (%2).</translation>
    </message>
    <message>
        <source>ZwTray cannot start: %1 is no runtime folder of this user's alone for its socket (%2).</source>
        <translation>ZwTray ne peut pas démarrer : %1 n'est pas un dossier d'exécution réservé à cet utilisateur pour son socket (%2).</translation>
    </message>
    <message>
        <source>ZwTray cannot start: its socket %1 cannot be made (%2).</source>
        <translation>ZwTray ne peut pas démarrer : son socket %1 ne peut pas être créé (%2).</translation>
    </message>
    <message>
        <source>ZwTray already runs over %1 but does not answer.</source>
        <translation>ZwTray s'exécute déjà sur %1 mais ne répond pas.</translation>
    </message>
    <message>
        <source>ZwTray cannot start: its runtime folder %1 is a symbolic link.</source>
        <translation>ZwTray ne peut pas démarrer : son dossier d'exécution %1 est un lien symbolique.</translation>
    </message>
    <message>
        <source>ZwTray cannot start: its runtime folder %1 belongs to another user.</source>
        <translation>ZwTray ne peut pas démarrer : son dossier d'exécution %1 appartient à un autre utilisateur.</translation>
    </message>
    <message>
        <source>ZwTray cannot start: others may write %1 (owner %2, mode %3).</source>
        <translation>ZwTray ne peut pas démarrer : d'autres utilisateurs peuvent écrire dans %1 (propriétaire %2, mode %3).</translation>
    </message>
    <message>
        <source>ZwTray cannot start: %1 belongs to another user (owner %2, mode %3).</source>
        <translation>ZwTray ne peut pas démarrer : %1 appartient à un autre utilisateur (propriétaire %2, mode %3).</translation>
    </message>
    <message>
        <source>ZwTray cannot start: %1 is a symbolic link (owner %2, mode %3).</source>
        <translation>ZwTray ne peut pas démarrer : %1 est un lien symbolique (propriétaire %2, mode %3).</translation>
    </message>
    <message>
        <source>ZwTray cannot start: %1 is a FIFO, a device or a socket (owner %2, mode %3).</source>
        <translation>ZwTray ne peut pas démarrer : %1 est un FIFO, un périphérique ou un socket (propriétaire %2, mode %3).</translation>
    </message>
    <message>
        <source>ZwTray cannot start: %1 is no folder (owner %2, mode %3).</source>
        <translation>ZwTray ne peut pas démarrer : %1 n'est pas un dossier (propriétaire %2, mode %3).</translation>
    </message>
    <message>
        <source>ZwTray cannot start: %1 cannot be looked at (%2).</source>
        <translation>ZwTray ne peut pas démarrer : %1 ne peut pas être examiné (%2).</translation>
    </message>
</context>
</TS>
