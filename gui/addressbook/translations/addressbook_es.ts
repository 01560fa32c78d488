<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- Spanish (Mexico) texts of the address-book page, its forms, the share form and the POI types. -->
<TS version="2.1" language="es_MX">
<context>
    <name>ZWAddressBookWidget</name>
    <message>
        <source>&lt;p align=left&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Check boxes to select addresses you want synced to your device.&lt;br&gt;&lt;br&gt;To sync, press the blue icon below your address list.</source>
        <translation>&lt;p align=left&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Marque las casillas de las direcciones que desea sincronizar con su dispositivo.&lt;br&gt;&lt;br&gt;Para sincronizar, presione el icono azul debajo de su lista de direcciones.</translation>
    </message>
    <message>
        <source>Brazil</source>
        <translation>Brasil</translation>
    </message>
    <message>
        <source>United States</source>
        <translation>Estados Unidos</translation>
    </message>
    <message>
        <source>Canada</source>
        <translation>Canadá</translation>
    </message>
    <message>
        <source>Province</source>
        <translation>Provincia</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Estado</translation>
    </message>
    <message>
        <source>Address Icon</source>
        <translation>Icono de dirección</translation>
    </message>
    <message>
        <source>Add to Category</source>
        <translation>Agregar a categoría</translation>
    </message>
    <message>
        <source>Note:</source>
        <translation>Nota:</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Editar</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Borrar</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Street 1</source>
        <translation>Calle 1</translation>
    </message>
    <message>
        <source>Street 2</source>
        <translation>Calle 2</translation>
    </message>
    <message>
        <source>City</source>
        <translation>Ciudad</translation>
    </message>
    <message>
        <source>Zip Code</source>
        <translation>Código postal</translation>
    </message>
    <message>
        <source>Phone</source>
        <translation>Teléfono</translation>
    </message>
    <message>
        <source>new category name</source>
        <translation>nombre de la nueva categoría</translation>
    </message>
    <message>
        <source>The local database %1 cannot be read (%2). The address book is not shown.</source>
        <translation>No se puede leer la base de datos local %1 (%2). No se muestra la libreta de direcciones.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;The address book on your device is damaged and could not be read. Sync has stopped.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;La libreta de direcciones de su dispositivo está dañada y no se pudo leer. La sincronización se ha detenido.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Your device is read-only: addresses cannot be written to it. Sync has stopped.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Su dispositivo es de solo lectura: no se pueden escribir direcciones en él. La sincronización se ha detenido.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;There is not enough space left on your device. Sync has stopped.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;No queda suficiente espacio en su dispositivo. La sincronización se ha detenido.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;The address book on your device is in use by another program. Close that program and try again.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Otro programa está usando la libreta de direcciones de su dispositivo. Cierre ese programa e inténtelo de nuevo.</translation>
    </message>
</context>
<context>
    <name>ZWSharePOIForm</name>
    <message>
        <source>Share POI</source>
        <translation>Compartir PDI</translation>
    </message>
    <message>
        <source>Share Category</source>
        <translation>Compartir categoría</translation>
    </message>
    <message>
        <source>Enter recipients email address' (seperated by comma)</source>
        <translation>Escriba el correo electrónico de los destinatarios (separados por comas)</translation>
    </message>
    <message>
        <source>-</source>
        <translation>-</translation>
    </message>
    <message>
        <source>Velna wants you to know about </source>
        <translation>Velna quiere que sepas de </translation>
    </message>
</context>
<context>
    <name>addressBookForm</name>
    <message>
        <source>Form</source>
        <translation>Formulario</translation>
    </message>
    <message>
        <source>  Check for Updates  </source>
        <translation>  Buscar actualizaciones  </translation>
    </message>
    <message>
        <source>  Help  </source>
        <translation>  Ayuda  </translation>
    </message>
</context>
<context>
    <name>addPOIForm</name>
    <message>
        <source>Form</source>
        <translation>Formulario</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Dirección</translation>
    </message>
    <message>
        <source>Share POI item to your friends</source>
        <translation>Compartir este PDI con sus amigos</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Street 1</source>
        <translation>Calle 1</translation>
    </message>
    <message>
        <source>Street 2</source>
        <translation>Calle 2</translation>
    </message>
    <message>
        <source>City</source>
        <translation>Ciudad</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Estado</translation>
    </message>
    <message>
        <source>Zip Code</source>
        <translation>Código postal</translation>
    </message>
    <message>
        <source>Country</source>
        <translation>País</translation>
    </message>
    <message>
        <source>Phone</source>
        <translation>Teléfono</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Borrar</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
</context>
<context>
    <name>addPOIBrazilForm</name>
    <message>
        <source>Form</source>
        <translation>Formulario</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Dirección</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Street 1</source>
        <translation>Calle 1</translation>
    </message>
    <message>
        <source>Street 2</source>
        <translation>Calle 2</translation>
    </message>
    <message>
        <source>City</source>
        <translation>Ciudad</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Estado</translation>
    </message>
    <message>
        <source>Zip Code</source>
        <translation>Código postal</translation>
    </message>
    <message>
        <source>Brazil</source>
        <translation>Brasil</translation>
    </message>
    <message>
        <source>Phone</source>
        <translation>Teléfono</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Borrar</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
</context>
<context>
    <name>addPOICategoryForm</name>
    <message>
        <source>Form</source>
        <translation>Formulario</translation>
    </message>
    <message>
        <source>Category Name</source>
        <translation>Nombre de la categoría</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Borrar</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
</context>
<context>
    <name>sharePoiDialog</name>
    <message>
        <source>Share POI</source>
        <translation>Compartir PDI</translation>
    </message>
    <message>
        <source>Who would you like to share this POI with?</source>
        <translation>¿Con quién desea compartir este PDI?</translation>
    </message>
    <message>
        <source>Enter recipients email address' (seperated by comma)</source>
        <translation>Escriba el correo electrónico de los destinatarios (separados por comas)</translation>
    </message>
    <message>
        <source>Personalize message:</source>
        <translation>Mensaje personalizado:</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Compartir</translation>
    </message>
</context>
<context>
    <name>POIClass</name>
    <message>
        <source>Home</source>
        <translation>Casa</translation>
    </message>
    <message>
        <source>Work</source>
        <translation>Trabajo</translation>
    </message>
    <message>
        <source>Emergency Services</source>
        <translation>Servicios de emergencia</translation>
    </message>
    <message>
        <source>Gas</source>
        <translation>Gasolina</translation>
    </message>
    <message>
        <source>Coffee</source>
        <translation>Café</translation>
    </message>
    <message>
        <source>Food</source>
        <translation>Comida</translation>
    </message>
    <message>
        <source>Shopping</source>
        <translation>Compras</translation>
    </message>
    <message>
        <source>Airports</source>
        <translation>Aeropuertos</translation>
    </message>
    <message>
        <source>Automotive Services</source>
        <translation>Servicios automotrices</translation>
    </message>
    <message>
        <source>ATM/Banks</source>
        <translation>Cajeros/Bancos</translation>
    </message>
    <message>
        <source>Business</source>
        <translation>Negocios</translation>
    </message>
    <message>
        <source>Camping</source>
        <translation>Campamento</translation>
    </message>
    <message>
        <source>Car Rental</source>
        <translation>Renta de autos</translation>
    </message>
    <message>
        <source>Education</source>
        <translation>Educación</translation>
    </message>
    <message>
        <source>Entertainment</source>
        <translation>Entretenimiento</translation>
    </message>
    <message>
        <source>Grocery &amp; Convenience Stores</source>
        <translation>Abarrotes y tiendas de conveniencia</translation>
    </message>
    <message>
        <source>Health Services</source>
        <translation>Servicios de salud</translation>
    </message>
    <message>
        <source>Home Improvement</source>
        <translation>Mejoras para el hogar</translation>
    </message>
    <message>
        <source>Hotels</source>
        <translation>Hoteles</translation>
    </message>
    <message>
        <source>Marine</source>
        <translation>Marina</translation>
    </message>
    <message>
        <source>Nightlife</source>
        <translation>Vida nocturna</translation>
    </message>
    <message>
        <source>Parking</source>
        <translation>Estacionamiento</translation>
    </message>
    <message>
        <source>Public Buildings</source>
        <translation>Edificios públicos</translation>
    </message>
    <message>
        <source>Religion</source>
        <translation>Religión</translation>
    </message>
    <message>
        <source>Rest Area</source>
        <translation>Área de descanso</translation>
    </message>
    <message>
        <source>Salon and Spa</source>
        <translation>Salón y spa</translation>
    </message>
    <message>
        <source>Sports and Recreation</source>
        <translation>Deportes y recreación</translation>
    </message>
    <message>
        <source>Tourism</source>
        <translation>Turismo</translation>
    </message>
    <message>
        <source>Transportation</source>
        <translation>Transporte</translation>
    </message>
    <message>
        <source>Other Services</source>
        <translation>Otros servicios</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Otro</translation>
    </message>
</context>
</TS>
