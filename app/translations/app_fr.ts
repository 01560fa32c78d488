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
</TS>
