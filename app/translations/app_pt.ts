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
    <message>
        <source>New Address</source>
        <translation>Novo endereço</translation>
    </message>
    <message>
        <source>Add a New User Account</source>
        <translation>Adicionar uma conta de usuário</translation>
    </message>
    <message>
        <source>Add a New Device Profile</source>
        <translation>Adicionar um perfil de dispositivo</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Sair</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Recortar</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copiar</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Colar</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Selecionar tudo</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferências</translation>
    </message>
    <message>
        <source>About Stashwell</source>
        <translation>Sobre o Stashwell</translation>
    </message>
    <message>
        <source>Stashwell Help</source>
        <translation>Ajuda do Stashwell</translation>
    </message>
    <message>
        <source>Check for Updates</source>
        <translation>Procurar atualizações</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Arquivo</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Editar</translation>
    </message>
    <message>
        <source>Accounts</source>
        <translation>Contas</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ajuda</translation>
    </message>
    <message>
        <source>Log In</source>
        <translation>Entrar</translation>
    </message>
    <message>
        <source>Log Out</source>
        <translation>Sair da conta</translation>
    </message>
    <message>
        <source>My Account</source>
        <translation>Minha conta</translation>
    </message>
    <message>
        <source>Version </source>
        <translation>Versão </translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Unable to Check for updates. Please check your Internet connection and try again.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Não é possível procurar atualizações. Verifique sua conexão com a Internet e tente novamente.</translation>
    </message>
    <message>
        <source>Installing maps. Please wait for installation to finish before unplugging your device.</source>
        <translation>Instalando mapas. Aguarde o fim da instalação antes de desconectar seu dispositivo.</translation>
    </message>
    <message>
        <source>There are no free maps available for download.</source>
        <translation>Não há mapas gratuitos disponíveis para download.</translation>
    </message>
    <message>
        <source> </source>
        <translation> </translation>
    </message>
    <message>
        <source>These local databases cannot be read; Stashwell goes on without their data:</source>
        <translation>Estes bancos de dados locais não podem ser lidos; o Stashwell continua sem os dados deles:</translation>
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
<context>
    <name>ZWTrayMenu</name>
    <message>
        <source> Zephrane Stashwell </source>
        <translation> Stashwell Zephrane </translation>
    </message>
    <message>
        <source> Choose a Language </source>
        <translation> Escolher um idioma </translation>
    </message>
    <message>
        <source> Run at Startup </source>
        <translation> Executar ao iniciar </translation>
    </message>
    <message>
        <source> Check for Updates Every 24 Hours </source>
        <translation> Procurar atualizações a cada 24 horas </translation>
    </message>
    <message>
        <source> Check for Updates Now </source>
        <translation> Procurar atualizações agora </translation>
    </message>
    <message>
        <source> My Account </source>
        <translation> Minha conta </translation>
    </message>
    <message>
        <source> Manage Devices... </source>
        <translation> Gerenciar dispositivos... </translation>
    </message>
    <message>
        <source> Preferences </source>
        <translation> Preferências </translation>
    </message>
    <message>
        <source> Log In </source>
        <translation> Entrar </translation>
    </message>
    <message>
        <source> Log Out </source>
        <translation> Sair da conta </translation>
    </message>
    <message>
        <source> About </source>
        <translation> Sobre </translation>
    </message>
    <message>
        <source> Exit </source>
        <translation> Sair </translation>
    </message>
</context>
<context>
    <name>ZWPreferencesForm</name>
    <message>
        <source>Preferences</source>
        <translation>Preferências</translation>
    </message>
    <message>
        <source>Never</source>
        <translation>Nunca</translation>
    </message>
    <message>
        <source>Every 24 Hours</source>
        <translation>A cada 24 horas</translation>
    </message>
    <message>
        <source>Miles/Feet</source>
        <translation>Milhas/pés</translation>
    </message>
    <message>
        <source>Kilometers/Meters</source>
        <translation>Quilômetros/metros</translation>
    </message>
</context>
<context>
    <name>preferencesDialog</name>
    <message>
        <source>Preferences</source>
        <translation>Preferências</translation>
    </message>
    <message>
        <source>Check for Updates:</source>
        <translation>Procurar atualizações:</translation>
    </message>
    <message>
        <source>Language Selection:</source>
        <translation>Seleção de idioma:</translation>
    </message>
    <message>
        <source>Units:</source>
        <translation>Unidades:</translation>
    </message>
    <message>
        <source>Automatically Validate Addresses</source>
        <translation>Validar endereços automaticamente</translation>
    </message>
    <message>
        <source>Automatically Backup Upon Start</source>
        <translation>Fazer backup automaticamente ao iniciar</translation>
    </message>
    <message>
        <source>       OK       </source>
        <translation>       OK       </translation>
    </message>
    <message>
        <source>    Cancel    </source>
        <translation>    Cancelar    </translation>
    </message>
</context>
<context>
    <name>ZWDevicesListWidget</name>
    <message>
        <source>Devices</source>
        <translation>Dispositivos</translation>
    </message>
    <message>
        <source>Profile Name</source>
        <translation>Nome do perfil</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>Modelo</translation>
    </message>
    <message>
        <source>Serial #</source>
        <translation>N.º de série</translation>
    </message>
    <message>
        <source>Software</source>
        <translation>Software</translation>
    </message>
    <message>
        <source>Map</source>
        <translation>Mapa</translation>
    </message>
</context>
<context>
    <name>deviceslistForm</name>
    <message>
        <source>Update Available</source>
        <translation>Atualização disponível</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Remover</translation>
    </message>
    <message>
        <source>  Close  </source>
        <translation>  Fechar  </translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Software</source>
        <translation>Software</translation>
    </message>
    <message>
        <source>Ver</source>
        <translation>Vers.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;In order to update maps for your device, an update is required. Please make sure the battery of your device is charged before proceeding and do not disconnect during the update.&lt;br&gt;&lt;br&gt;</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;Para atualizar os mapas do seu dispositivo, é necessária uma atualização. Verifique se a bateria do seu dispositivo está carregada antes de continuar e não o desconecte durante a atualização.&lt;br&gt;&lt;br&gt;</translation>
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
        <translation>O ZwTray não pode iniciar: seu arquivo de bloqueio %1 é um link simbólico.</translation>
    </message>
    <message>
        <source>ZwTray cannot start: its lock file %1 is a folder.</source>
        <translation>O ZwTray não pode iniciar: seu arquivo de bloqueio %1 é uma pasta.</translation>
    </message>
    <message>
        <source>ZwTray cannot start: its lock file %1 is not a plain file (a FIFO, a device or a socket).</source>
        <translation>O ZwTray não pode iniciar: seu arquivo de bloqueio %1 não é um arquivo comum (um FIFO, um dispositivo ou um soquete).</translation>
    </message>
    <message>
        <source>ZwTray cannot start: its lock file %1 belongs to another user.</source>
        <translation>O ZwTray não pode iniciar: seu arquivo de bloqueio %1 pertence a outro usuário.</translation>
    </message>
    <message>
        <source>ZwTray cannot start: its lock file %1 has more than one name (a hard link).</source>
        <translation>O ZwTray não pode iniciar: seu arquivo de bloqueio %1 tem mais de um nome (um link físico).</translation>
    </message>
    <message>
        <source>ZwTray cannot start: its lock file %1 cannot be opened for writing (%2).</source>
        <translation>O ZwTray não pode iniciar: seu arquivo de bloqueio %1 não pode ser aberto para gravação (%2).</translation>
    </message>
    <message>
        <source>ZwTray cannot start: %1 is no runtime folder of this user's alone for its socket (%2).</source>
        <translation>O ZwTray não pode iniciar: %1 não é uma pasta de execução exclusiva deste usuário para seu soquete (%2).</translation>
    </message>
    <message>
        <source>ZwTray cannot start: its socket %1 cannot be made (%2).</source>
        <translation>O ZwTray não pode iniciar: seu soquete %1 não pode ser criado (%2).</translation>
    </message>
    <message>
        <source>ZwTray already runs over %1 but does not answer.</source>
        <translation>O ZwTray já está em execução sobre %1, mas não responde.</translation>
    </message>
    <message>
        <source>ZwTray cannot start: its runtime folder %1 is a symbolic link.</source>
        <translation>O ZwTray não pode iniciar: sua pasta de execução %1 é um link simbólico.</translation>
    </message>
    <message>
        <source>ZwTray cannot start: its runtime folder %1 belongs to another user.</source>
        <translation>O ZwTray não pode iniciar: sua pasta de execução %1 pertence a outro usuário.</translation>
    </message>
    <message>
        <source>ZwTray cannot start: others may write %1 (owner %2, mode %3).</source>
        <translation>O ZwTray não pode iniciar: outros usuários podem gravar em %1 (proprietário %2, modo %3).</translation>
    </message>
    <message>
        <source>ZwTray cannot start: %1 belongs to another user (owner %2, mode %3).</source>
        <translation>O ZwTray não pode iniciar: %1 pertence a outro usuário (proprietário %2, modo %3).</translation>
    </message>
    <message>
        <source>ZwTray cannot start: %1 is a symbolic link (owner %2, mode %3).</source>
        <translation>O ZwTray não pode iniciar: %1 é um link simbólico (proprietário %2, modo %3).</translation>
    </message>
    <message>
        <source>ZwTray cannot start: %1 is a FIFO, a device or a socket (owner %2, mode %3).</source>
        <translation>O ZwTray não pode iniciar: %1 é um FIFO, um dispositivo ou um socket (proprietário %2, modo %3).</translation>
    </message>
    <message>
        <source>ZwTray cannot start: %1 is no folder (owner %2, mode %3).</source>
        <translation>O ZwTray não pode iniciar: %1 não é uma pasta (proprietário %2, modo %3).</translation>
    </message>
    <message>
        <source>ZwTray cannot start: %1 cannot be looked at (%2).</source>
        <translation>O ZwTray não pode iniciar: %1 não pode ser examinado (%2).</translation>
    </message>
</context>
</TS>
