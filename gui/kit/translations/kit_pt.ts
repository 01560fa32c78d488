<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
<context>
    <name>ZWMessageBox</name>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Sim</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Não</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Tentar novamente</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Register Now</source>
        <translation>Registrar</translation>
    </message>
    <message>
        <source>Register Later</source>
        <translation>Mais tarde</translation>
    </message>
    <message>
        <source>&lt;font size=4&gt;You may register at any point in the Accounts</source>
        <translation>&lt;font size=4&gt;Você pode se registrar a qualquer momento</translation>
    </message>
    <message>
        <source>&lt;font size=4&gt;menu.</source>
        <translation>&lt;font size=4&gt;no menu Contas.</translation>
    </message>
    <message>
        <source>Backup Data</source>
        <translation>Fazer backup dos dados</translation>
    </message>
    <message>
        <source>Restore from Backup</source>
        <translation>Restaurar backup</translation>
    </message>
</context>
<context>
    <name>QToolBoxEx</name>
    <message>
        <source>Other Devices</source>
        <translation>Outros dispositivos</translation>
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
        <translation>Guia de início rápido do Stashwell Zephrane</translation>
    </message>
</context>
<context>
    <name>ZWPicDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Diálogo</translation>
    </message>
    <message>
        <source>To complete your software update, please locate and press the RESET button on the rear of your device. If your device does not have a RESET button or it can not be located, disconnect your device from the USB connection and promptly reconnect it. This process is required to ensure proper initialization of your device. </source>
        <translation>Para concluir a atualização do software, localize e pressione o botão RESET na parte traseira do seu dispositivo. Se o seu dispositivo não tiver um botão RESET ou se você não conseguir encontrá-lo, desconecte o dispositivo da porta USB e conecte-o novamente em seguida. Esse procedimento é necessário para que o seu dispositivo seja inicializado corretamente. </translation>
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
        <translation> PDI a sincronizar.


</translation>
    </message>
</context>
<context>
    <name>ZWWidget</name>
    <message>
        <source>Additional Content</source>
        <translation>Conteúdo adicional</translation>
    </message>
    <message>
        <source>Address Book</source>
        <translation>Catálogo de endereços</translation>
    </message>
    <message>
        <source>Device Information</source>
        <translation>Informações do dispositivo</translation>
    </message>
</context>
<context>
    <name>aboutDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Diálogo</translation>
    </message>
    <message>
        <source>Zephrane Stashwell</source>
        <translation>Stashwell Zephrane</translation>
    </message>
    <message>
        <source>Version 2.1</source>
        <translation>Versão 2.1</translation>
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
        <translation>Todos os direitos reservados.</translation>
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
        <translation>Diálogo</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;Message&lt;/font&gt;&lt;/p&gt;</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;Mensagem&lt;/font&gt;&lt;/p&gt;</translation>
    </message>
</context>
<context>
    <name>msgLinkDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Diálogo</translation>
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
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;Mensagem&lt;/font&gt;&lt;/p&gt;</translation>
    </message>
</context>
<context>
    <name>msgScrollDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Diálogo</translation>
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
