<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_CA">
<context>
    <name>ZWMessageBox</name>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Oui</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Non</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Réessayer</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Register Now</source>
        <translation>S'enregistrer</translation>
    </message>
    <message>
        <source>Register Later</source>
        <translation>Plus tard</translation>
    </message>
    <message>
        <source>&lt;font size=4&gt;You may register at any point in the Accounts</source>
        <translation>&lt;font size=4&gt;Vous pouvez vous enregistrer en tout temps</translation>
    </message>
    <message>
        <source>&lt;font size=4&gt;menu.</source>
        <translation>&lt;font size=4&gt;dans le menu Comptes.</translation>
    </message>
    <message>
        <source>Backup Data</source>
        <translation>Sauvegarder les données</translation>
    </message>
    <message>
        <source>Restore from Backup</source>
        <translation>Restaurer la sauvegarde</translation>
    </message>
</context>
<context>
    <name>QToolBoxEx</name>
    <message>
        <source>Other Devices</source>
        <translation>Autres appareils</translation>
    </message>
</context>
<context>
    <name>ZWMessageBoxLink</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>ZWMessageScrollBox</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Zephrane Stashwell Quick Start Guide</source>
        <translation>Guide de démarrage rapide de Stashwell Zephrane</translation>
    </message>
</context>
<context>
    <name>ZWPicDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Dialogue</translation>
    </message>
    <message>
        <source>To complete your software update, please locate and press the RESET button on the rear of your device. If your device does not have a RESET button or it can not be located, disconnect your device from the USB connection and promptly reconnect it. This process is required to ensure proper initialization of your device. </source>
        <translation>Pour terminer la mise à jour du logiciel, repérez le bouton RESET à l'arrière de votre appareil et appuyez dessus. Si votre appareil n'a pas de bouton RESET ou si vous ne le trouvez pas, débranchez l'appareil du port USB et rebranchez-le aussitôt. Cette étape est nécessaire pour que votre appareil s'initialise correctement. </translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>ZWToolButton</name>
    <message>
        <source>QToobBoxExButton</source>
        <translation>QToobBoxExButton</translation>
    </message>
    <message>
        <source> POI Needs to be synced.


</source>
        <translation> PI à synchroniser.


</translation>
    </message>
</context>
<context>
    <name>ZWWidget</name>
    <message>
        <source>Additional Content</source>
        <translation>Contenu supplémentaire</translation>
    </message>
    <message>
        <source>Address Book</source>
        <translation>Carnet d'adresses</translation>
    </message>
    <message>
        <source>Device Information</source>
        <translation>Informations sur l'appareil</translation>
    </message>
</context>
<context>
    <name>aboutDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Dialogue</translation>
    </message>
    <message>
        <source>Zephrane Stashwell</source>
        <translation>Stashwell Zephrane</translation>
    </message>
    <message>
        <source>Version 2.1</source>
        <translation>Version 2.1</translation>
    </message>
    <message>
        <source>&lt;!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.0//EN" "http://www.w3.org/TR/REC-html40/strict.dtd"&gt;
&lt;html&gt;&lt;head&gt;&lt;meta name="qrichtext" content="1" /&gt;&lt;style type="text/css"&gt;
p, li { white-space: pre-wrap; }
&lt;/style&gt;&lt;/head&gt;&lt;body style=" font-family:'Arial'; font-size:9pt; font-weight:400; font-style:normal;"&gt;
&lt;p style=" margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;"&gt;&lt;span style=" font-size:14pt; font-weight:600; text-decoration: underline; color:#0055ff;"&gt;www.zephrane.com&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.0//EN" "http://www.w3.org/TR/REC-html40/strict.dtd"&gt;
&lt;html&gt;&lt;head&gt;&lt;meta name="qrichtext" content="1" /&gt;&lt;style type="text/css"&gt;
p, li { white-space: pre-wrap; }
&lt;/style&gt;&lt;/head&gt;&lt;body style=" font-family:'Arial'; font-size:9pt; font-weight:400; font-style:normal;"&gt;
&lt;p style=" margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;"&gt;&lt;span style=" font-size:14pt; font-weight:600; text-decoration: underline; color:#0055ff;"&gt;www.zephrane.com&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Copyright © 2008-2011 Dravik International Corp.</source>
        <translation>Copyright © 2008-2011 Dravik International Corp.</translation>
    </message>
    <message>
        <source>All rights reserved.</source>
        <translation>Tous droits réservés.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>msgDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Dialogue</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;Message&lt;/font&gt;&lt;/p&gt;</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;Message&lt;/font&gt;&lt;/p&gt;</translation>
    </message>
</context>
<context>
    <name>msgLinkDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Dialogue</translation>
    </message>
    <message>
        <source>&lt;!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.0//EN" "http://www.w3.org/TR/REC-html40/strict.dtd"&gt;
&lt;html&gt;&lt;head&gt;&lt;meta name="qrichtext" content="1" /&gt;&lt;style type="text/css"&gt;
p, li { white-space: pre-wrap; }
&lt;/style&gt;&lt;/head&gt;&lt;body style=" font-family:'Arial'; font-size:9pt; font-weight:400; font-style:normal;"&gt;
&lt;p style=" margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;"&gt;&lt;a href="http://www.zephrane.com"&gt;&lt;span style=" text-decoration: underline; color:#0055ff;"&gt;www.zephrane.com&lt;/span&gt;&lt;/a&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.0//EN" "http://www.w3.org/TR/REC-html40/strict.dtd"&gt;
&lt;html&gt;&lt;head&gt;&lt;meta name="qrichtext" content="1" /&gt;&lt;style type="text/css"&gt;
p, li { white-space: pre-wrap; }
&lt;/style&gt;&lt;/head&gt;&lt;body style=" font-family:'Arial'; font-size:9pt; font-weight:400; font-style:normal;"&gt;
&lt;p style=" margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;"&gt;&lt;a href="http://www.zephrane.com"&gt;&lt;span style=" text-decoration: underline; color:#0055ff;"&gt;www.zephrane.com&lt;/span&gt;&lt;/a&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;Message&lt;/font&gt;&lt;/p&gt;</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;Message&lt;/font&gt;&lt;/p&gt;</translation>
    </message>
</context>
<context>
    <name>msgScrollDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Dialogue</translation>
    </message>
    <message>
        <source>Zephrane Stashwell</source>
        <translation>Stashwell Zephrane</translation>
    </message>
    <message>
        <source>&lt;!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.0//EN" "http://www.w3.org/TR/REC-html40/strict.dtd"&gt;
&lt;html&gt;&lt;head&gt;&lt;meta name="qrichtext" content="1" /&gt;&lt;style type="text/css"&gt;
p, li { white-space: pre-wrap; }
&lt;/style&gt;&lt;/head&gt;&lt;body style=" font-family:'Arial'; font-size:12pt; font-weight:400; font-style:normal;"&gt;
&lt;p style=" margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;"&gt;&lt;a href="http://www.zephrane.com/s.nl/sc.56/category.43975/.f"&gt;&lt;span style=" text-decoration: underline; font-size:12pt; color:#0055ff;"&gt;http://www.zephrane.com/s.nl/sc.56/category.43975/.f&lt;/span&gt;&lt;/a&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.0//EN" "http://www.w3.org/TR/REC-html40/strict.dtd"&gt;
&lt;html&gt;&lt;head&gt;&lt;meta name="qrichtext" content="1" /&gt;&lt;style type="text/css"&gt;
p, li { white-space: pre-wrap; }
&lt;/style&gt;&lt;/head&gt;&lt;body style=" font-family:'Arial'; font-size:12pt; font-weight:400; font-style:normal;"&gt;
&lt;p style=" margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;"&gt;&lt;a href="http://www.zephrane.com/s.nl/sc.56/category.43975/.f"&gt;&lt;span style=" text-decoration: underline; font-size:12pt; color:#0055ff;"&gt;http://www.zephrane.com/s.nl/sc.56/category.43975/.f&lt;/span&gt;&lt;/a&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
</context>
</TS>
