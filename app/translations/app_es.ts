<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_MX">
<context>
    <name>ZW2MainDlg</name>
    <message>
        <source>&lt;p align=left&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;&lt;br&gt;Thank you for using Zephrane Stashwell.&lt;br&gt;&lt;br&gt;You may begin using stashwell to organize your addresses. In order to update maps and software, you must connect and register your Zephrane GPS device.</source>
        <translation>&lt;p align=left&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;&lt;br&gt;Gracias por usar Zephrane Stashwell.&lt;br&gt;&lt;br&gt;Puede comenzar a usar Stashwell para organizar sus direcciones. Para actualizar mapas y software, debe conectar y registrar su dispositivo GPS Zephrane.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Unable to log in. Please check your Internet connection and try again.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;No se puede iniciar sesión. Verifique su conexión a Internet e inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;No combination of this e-mail address and password exists.&lt;br&gt;&lt;br&gt;Please check your user name and password and try again.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;No existe ninguna combinación de esta dirección de correo electrónico y contraseña.&lt;br&gt;&lt;br&gt;Verifique su nombre de usuario y contraseña e inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;Server is busy. Please try again.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;El servidor está ocupado. Inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;&lt;br&gt;Your device is already registered.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;&lt;br&gt;Su dispositivo ya está registrado.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;&lt;br&gt;Please connect your device.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;&lt;br&gt;Conecte su dispositivo.</translation>
    </message>
    <message>
        <source>select</source>
        <translation>seleccionado</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;Remove </source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;¿Eliminar el perfil </translation>
    </message>
    <message>
        <source> profile?</source>
        <translation>?</translation>
    </message>
    <message>
        <source>New Address</source>
        <translation>Nueva dirección</translation>
    </message>
    <message>
        <source>Add a New User Account</source>
        <translation>Agregar una cuenta de usuario</translation>
    </message>
    <message>
        <source>Add a New Device Profile</source>
        <translation>Agregar un perfil de dispositivo</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Salir</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Cortar</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copiar</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Pegar</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Seleccionar todo</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferencias</translation>
    </message>
    <message>
        <source>About Stashwell</source>
        <translation>Acerca de Stashwell</translation>
    </message>
    <message>
        <source>Stashwell Help</source>
        <translation>Ayuda de Stashwell</translation>
    </message>
    <message>
        <source>Check for Updates</source>
        <translation>Buscar actualizaciones</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Archivo</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Edición</translation>
    </message>
    <message>
        <source>Accounts</source>
        <translation>Cuentas</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ayuda</translation>
    </message>
    <message>
        <source>Log In</source>
        <translation>Iniciar sesión</translation>
    </message>
    <message>
        <source>Log Out</source>
        <translation>Cerrar sesión</translation>
    </message>
    <message>
        <source>My Account</source>
        <translation>Mi cuenta</translation>
    </message>
    <message>
        <source>Version </source>
        <translation>Versión </translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Unable to Check for updates. Please check your Internet connection and try again.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;No se pueden buscar actualizaciones. Compruebe su conexión a Internet e inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>Installing maps. Please wait for installation to finish before unplugging your device.</source>
        <translation>Instalando mapas. Espere a que termine la instalación antes de desconectar su dispositivo.</translation>
    </message>
    <message>
        <source>There are no free maps available for download.</source>
        <translation>No hay mapas gratuitos disponibles para descargar.</translation>
    </message>
    <message>
        <source> </source>
        <translation> </translation>
    </message>
    <message>
        <source>These local databases cannot be read; Stashwell goes on without their data:</source>
        <translation>Estas bases de datos locales no se pueden leer; Stashwell continúa sin sus datos:</translation>
    </message>
</context>
<context>
    <name>ZWLoginForm</name>
    <message>
        <source>Log In</source>
        <translation>Iniciar sesión</translation>
    </message>
    <message>
        <source>Log into your Zephrane User Account to add it to Stashwell.</source>
        <translation>Inicie sesión en su cuenta de usuario de Zephrane para agregarla a Stashwell.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;One or more of the required fields are missing.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;Falta uno o más de los campos obligatorios.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Unable to log in. Please check your Internet connection and try again.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;No se puede iniciar sesión. Verifique su conexión a Internet e inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;No combination of this e-mail address and password exists.&lt;br&gt;&lt;br&gt;Please check your user name and password and try again.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;No existe ninguna combinación de esta dirección de correo electrónico y contraseña.&lt;br&gt;&lt;br&gt;Verifique su nombre de usuario y contraseña e inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;Server is busy. Please try again.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;El servidor está ocupado. Inténtelo de nuevo.</translation>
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
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;&lt;br&gt;Registro exitoso.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;&lt;br&gt;Registration Unsuccessful.&lt;br&gt;Please check your Internet&lt;br&gt;connection and try again.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;&lt;br&gt;Registro fallido.&lt;br&gt;Verifique su conexión&lt;br&gt;a Internet e inténtelo de nuevo.</translation>
    </message>
</context>
<context>
    <name>loginForm</name>
    <message>
        <source>login to Zephrane</source>
        <translation>iniciar sesión en Zephrane</translation>
    </message>
    <message>
        <source>In order to use Stashwell, you 
must have a Zephrane User Profile.</source>
        <translation>Para usar Stashwell, debe 
tener un perfil de usuario de Zephrane.</translation>
    </message>
    <message>
        <source>Already have a Profile?</source>
        <translation>¿Ya tiene un perfil?</translation>
    </message>
    <message>
        <source>Email Address</source>
        <translation>Correo electrónico</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Contraseña</translation>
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
        <translation>Recordar contraseña &amp;&amp;</translation>
    </message>
    <message>
        <source>       Automatically Log In</source>
        <translation>    Iniciar sesión automáticamente</translation>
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
&lt;p style=" margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;"&gt;&lt;span style=" font-family:'Arial'; font-size:12pt; text-decoration: underline; color:#0055ff;"&gt;¿Olvidó su contraseña?&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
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
&lt;p style=" margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;"&gt;&lt;span style=" font-family:'Arial'; font-size:12pt; color:#0055ff;"&gt;Crear un perfil nuevo.&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>New to Zephrane?</source>
        <translation>¿Nuevo en Zephrane?</translation>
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
&lt;p style=" margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;"&gt;&lt;span style=" font-family:'Arial'; font-size:12pt; text-decoration: underline; color:#0055ff;"&gt;Cree su cuenta&lt;/span&gt;&lt;span style=" font-family:'Arial'; font-size:12pt; color:#0055ff;"&gt;.&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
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
        <translation>¿Qué nombre desea darle a este dispositivo?</translation>
    </message>
    <message>
        <source>(Can be changed later.)</source>
        <translation>(Se puede cambiar más tarde.)</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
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
        <translation> Stashwell de Zephrane </translation>
    </message>
    <message>
        <source> Choose a Language </source>
        <translation> Elegir un idioma </translation>
    </message>
    <message>
        <source> Run at Startup </source>
        <translation> Ejecutar al iniciar </translation>
    </message>
    <message>
        <source> Check for Updates Every 24 Hours </source>
        <translation> Buscar actualizaciones cada 24 horas </translation>
    </message>
    <message>
        <source> Check for Updates Now </source>
        <translation> Buscar actualizaciones ahora </translation>
    </message>
    <message>
        <source> My Account </source>
        <translation> Mi cuenta </translation>
    </message>
    <message>
        <source> Manage Devices... </source>
        <translation> Administrar dispositivos... </translation>
    </message>
    <message>
        <source> Preferences </source>
        <translation> Preferencias </translation>
    </message>
    <message>
        <source> Log In </source>
        <translation> Iniciar sesión </translation>
    </message>
    <message>
        <source> Log Out </source>
        <translation> Cerrar sesión </translation>
    </message>
    <message>
        <source> About </source>
        <translation> Acerca de </translation>
    </message>
    <message>
        <source> Exit </source>
        <translation> Salir </translation>
    </message>
</context>
<context>
    <name>ZWPreferencesForm</name>
    <message>
        <source>Preferences</source>
        <translation>Preferencias</translation>
    </message>
    <message>
        <source>Never</source>
        <translation>Nunca</translation>
    </message>
    <message>
        <source>Every 24 Hours</source>
        <translation>Cada 24 horas</translation>
    </message>
    <message>
        <source>Miles/Feet</source>
        <translation>Millas/pies</translation>
    </message>
    <message>
        <source>Kilometers/Meters</source>
        <translation>Kilómetros/metros</translation>
    </message>
</context>
<context>
    <name>preferencesDialog</name>
    <message>
        <source>Preferences</source>
        <translation>Preferencias</translation>
    </message>
    <message>
        <source>Check for Updates:</source>
        <translation>Buscar actualizaciones:</translation>
    </message>
    <message>
        <source>Language Selection:</source>
        <translation>Selección de idioma:</translation>
    </message>
    <message>
        <source>Units:</source>
        <translation>Unidades:</translation>
    </message>
    <message>
        <source>Automatically Validate Addresses</source>
        <translation>Validar direcciones automáticamente</translation>
    </message>
    <message>
        <source>Automatically Backup Upon Start</source>
        <translation>Respaldar automáticamente al iniciar</translation>
    </message>
    <message>
        <source>       OK       </source>
        <translation>       Aceptar       </translation>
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
        <translation>Nombre del perfil</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>Modelo</translation>
    </message>
    <message>
        <source>Serial #</source>
        <translation>N.º de serie</translation>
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
        <translation>Actualización disponible</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>  Close  </source>
        <translation>  Cerrar  </translation>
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
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;Para actualizar los mapas de su dispositivo se requiere una actualización. Asegúrese de que la batería de su dispositivo esté cargada antes de continuar y no lo desconecte durante la actualización.&lt;br&gt;&lt;br&gt;</translation>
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
        <translation>ZwTray no puede iniciarse: su archivo de bloqueo %1 es un enlace simbólico.</translation>
    </message>
    <message>
        <source>ZwTray cannot start: its lock file %1 is a folder.</source>
        <translation>ZwTray no puede iniciarse: su archivo de bloqueo %1 es una carpeta.</translation>
    </message>
    <message>
        <source>ZwTray cannot start: its lock file %1 is not a plain file (a FIFO, a device or a socket).</source>
        <translation>ZwTray no puede iniciarse: su archivo de bloqueo %1 no es un archivo normal (un FIFO, un dispositivo o un socket).</translation>
    </message>
    <message>
        <source>ZwTray cannot start: its lock file %1 belongs to another user.</source>
        <translation>ZwTray no puede iniciarse: su archivo de bloqueo %1 pertenece a otro usuario.</translation>
    </message>
    <message>
        <source>ZwTray cannot start: its lock file %1 has more than one name (a hard link).</source>
        <translation>ZwTray no puede iniciarse: su archivo de bloqueo %1 tiene más de un nombre (un enlace físico).</translation>
    </message>
    <message>
        <source>ZwTray cannot start: its lock file %1 cannot be opened for writing (%2).</source>
        <translation>ZwTray no puede iniciarse: su archivo de bloqueo %1 no se puede abrir para escritura (%2).</translation>
    </message>
    <message>
        <source>ZwTray cannot start: %1 is no runtime folder of this user's alone for its socket (%2).</source>
        <translation>ZwTray no puede iniciarse: %1 no es una carpeta de ejecución exclusiva de este usuario para su socket (%2).</translation>
    </message>
    <message>
        <source>ZwTray cannot start: its socket %1 cannot be made (%2).</source>
        <translation>ZwTray no puede iniciarse: su socket %1 no se puede crear (%2).</translation>
    </message>
    <message>
        <source>ZwTray already runs over %1 but does not answer.</source>
        <translation>ZwTray ya se está ejecutando sobre %1, pero no responde.</translation>
    </message>
    <message>
        <source>ZwTray cannot start: its runtime folder %1 is a symbolic link.</source>
        <translation>ZwTray no puede iniciarse: su carpeta de ejecución %1 es un enlace simbólico.</translation>
    </message>
    <message>
        <source>ZwTray cannot start: its runtime folder %1 belongs to another user.</source>
        <translation>ZwTray no puede iniciarse: su carpeta de ejecución %1 pertenece a otro usuario.</translation>
    </message>
    <message>
        <source>ZwTray cannot start: others may write %1 (owner %2, mode %3).</source>
        <translation>ZwTray no puede iniciarse: otros usuarios pueden escribir en %1 (propietario %2, modo %3).</translation>
    </message>
    <message>
        <source>ZwTray cannot start: %1 belongs to another user (owner %2, mode %3).</source>
        <translation>ZwTray no puede iniciarse: %1 pertenece a otro usuario (propietario %2, modo %3).</translation>
    </message>
    <message>
        <source>ZwTray cannot start: %1 is a symbolic link (owner %2, mode %3).</source>
        <translation>ZwTray no puede iniciarse: %1 es un enlace simbólico (propietario %2, modo %3).</translation>
    </message>
    <message>
        <source>ZwTray cannot start: %1 is a FIFO, a device or a socket (owner %2, mode %3).</source>
        <translation>ZwTray no puede iniciarse: %1 es un FIFO, un dispositivo o un socket (propietario %2, modo %3).</translation>
    </message>
    <message>
        <source>ZwTray cannot start: %1 is no folder (owner %2, mode %3).</source>
        <translation>ZwTray no puede iniciarse: %1 no es una carpeta (propietario %2, modo %3).</translation>
    </message>
    <message>
        <source>ZwTray cannot start: %1 cannot be looked at (%2).</source>
        <translation>ZwTray no puede iniciarse: no se puede examinar %1 (%2).</translation>
    </message>
</context>
</TS>
