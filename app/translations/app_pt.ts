<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
<context>
    <name>ZW2MainDlg</name>
    <message>
        <source>&lt;p align=left&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;&lt;br&gt;Thank you for using Zephrane Stashwell.&lt;br&gt;&lt;br&gt;You may begin using stashwell to organize your addresses. In order to update maps and software, you must connect and register your Zephrane GPS device.</source>
        <translation>&lt;p align=left&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;&lt;br&gt;Obrigado por usar o Zephrane Stashwell.&lt;br&gt;&lt;br&gt;Você pode começar a usar o Stashwell para organizar seus endereços. Para atualizar mapas e software, você precisa conectar e registrar seu dispositivo GPS Zephrane.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Unable to log in. Please check your Internet connection and try again.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Não foi possível entrar. Verifique sua conexão com a Internet e tente novamente.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;No combination of this e-mail address and password exists.&lt;br&gt;&lt;br&gt;Please check your user name and password and try again.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;Não existe esta combinação de endereço de e-mail e senha.&lt;br&gt;&lt;br&gt;Verifique seu nome de usuário e senha e tente novamente.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;Server is busy. Please try again.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;O servidor está ocupado. Tente novamente.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;&lt;br&gt;Your device is already registered.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;&lt;br&gt;Seu dispositivo já está registrado.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;&lt;br&gt;Please connect your device.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;&lt;br&gt;Conecte seu dispositivo.</translation>
    </message>
    <message>
        <source>select</source>
        <translation>selecionado</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;Remove </source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;Remover o perfil </translation>
    </message>
    <message>
        <source> profile?</source>
        <translation>?</translation>
    </message>
</context>
<context>
    <name>ZWLoginForm</name>
    <message>
        <source>Log In</source>
        <translation>Entrar</translation>
    </message>
    <message>
        <source>Log into your Zephrane User Account to add it to Stashwell.</source>
        <translation>Entre na sua conta de usuário Zephrane para adicioná-la ao Stashwell.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;One or more of the required fields are missing.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;Um ou mais campos obrigatórios não foram preenchidos.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Unable to log in. Please check your Internet connection and try again.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Não foi possível entrar. Verifique sua conexão com a Internet e tente novamente.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;No combination of this e-mail address and password exists.&lt;br&gt;&lt;br&gt;Please check your user name and password and try again.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;Não existe esta combinação de endereço de e-mail e senha.&lt;br&gt;&lt;br&gt;Verifique seu nome de usuário e senha e tente novamente.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;Server is busy. Please try again.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;O servidor está ocupado. Tente novamente.</translation>
    </message>
</context>
<context>
    <name>ZWRegisterPNDForm</name>
    <message>
        <source>Register </source>
        <translation>Registrar </translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;&lt;br&gt;Registration Successful.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;&lt;br&gt;Registro concluído.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;&lt;br&gt;Registration Unsuccessful.&lt;br&gt;Please check your Internet&lt;br&gt;connection and try again.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;&lt;br&gt;Falha no registro.&lt;br&gt;Verifique sua conexão&lt;br&gt;com a Internet e tente novamente.</translation>
    </message>
</context>
<context>
    <name>loginForm</name>
    <message>
        <source>login to Zephrane</source>
        <translation>entrar no Zephrane</translation>
    </message>
    <message>
        <source>In order to use Stashwell, you 
must have a Zephrane User Profile.</source>
        <translation>Para usar o Stashwell, você 
precisa de um perfil de usuário Zephrane.</translation>
    </message>
    <message>
        <source>Already have a Profile?</source>
        <translation>Já tem um perfil?</translation>
    </message>
    <message>
        <source>Email Address</source>
        <translation>Endereço de e-mail</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Senha</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Entrar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Remember Password &amp;&amp;</source>
        <translation>Lembrar senha &amp;&amp;</translation>
    </message>
    <message>
        <source>       Automatically Log In</source>
        <translation>       Entrar automaticamente</translation>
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
&lt;p style=" margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;"&gt;&lt;span style=" font-family:'Arial'; font-size:12pt; text-decoration: underline; color:#0055ff;"&gt;Esqueceu sua senha?&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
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
&lt;p style=" margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;"&gt;&lt;span style=" font-family:'Arial'; font-size:12pt; color:#0055ff;"&gt;Criar um novo perfil.&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>New to Zephrane?</source>
        <translation>Novo na Zephrane?</translation>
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
&lt;p style=" margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;"&gt;&lt;span style=" font-family:'Arial'; font-size:12pt; text-decoration: underline; color:#0055ff;"&gt;Crie sua conta&lt;/span&gt;&lt;span style=" font-family:'Arial'; font-size:12pt; color:#0055ff;"&gt;.&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
</context>
<context>
    <name>registerPndDialog</name>
    <message>
        <source>Register PND</source>
        <translation>Registrar dispositivo</translation>
    </message>
    <message>
        <source>What would you like to name this device?</source>
        <translation>Que nome deseja dar a este dispositivo?</translation>
    </message>
    <message>
        <source>(Can be changed later.)</source>
        <translation>(Pode ser alterado depois.)</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>   Cancel   </source>
        <translation>   Cancelar   </translation>
    </message>
</context>
</TS>
