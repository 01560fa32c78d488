<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- Portuguese (Brazil) texts of the address-book page, its forms, the share form and the POI types. -->
<TS version="2.1" language="pt_BR">
<context>
    <name>ZWAddressBookWidget</name>
    <message>
        <source>&lt;p align=left&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Check boxes to select addresses you want synced to your device.&lt;br&gt;&lt;br&gt;To sync, press the blue icon below your address list.</source>
        <translation>&lt;p align=left&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Marque as caixas dos endereços que você deseja sincronizar com o seu aparelho.&lt;br&gt;&lt;br&gt;Para sincronizar, pressione o ícone azul abaixo da sua lista de endereços.</translation>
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
        <translation>Província</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Estado</translation>
    </message>
    <message>
        <source>Address Icon</source>
        <translation>Ícone do endereço</translation>
    </message>
    <message>
        <source>Add to Category</source>
        <translation>Adicionar à categoria</translation>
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
        <translation>Limpar</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Salvar</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message>
        <source>Street 1</source>
        <translation>Rua 1</translation>
    </message>
    <message>
        <source>Street 2</source>
        <translation>Rua 2</translation>
    </message>
    <message>
        <source>City</source>
        <translation>Cidade</translation>
    </message>
    <message>
        <source>Zip Code</source>
        <translation>CEP</translation>
    </message>
    <message>
        <source>Phone</source>
        <translation>Telefone</translation>
    </message>
    <message>
        <source>new category name</source>
        <translation>nome da nova categoria</translation>
    </message>
    <message>
        <source>The local database %1 cannot be read (%2). The address book is not shown.</source>
        <translation>Não é possível ler o banco de dados local %1 (%2). O catálogo de endereços não é exibido.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;The address book on your device is damaged and could not be read. Sync has stopped.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;O catálogo de endereços do seu dispositivo está danificado e não pôde ser lido. A sincronização foi interrompida.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Your device is read-only: addresses cannot be written to it. Sync has stopped.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Seu dispositivo é somente leitura: não é possível gravar endereços nele. A sincronização foi interrompida.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;There is not enough space left on your device. Sync has stopped.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Não há espaço suficiente no seu dispositivo. A sincronização foi interrompida.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;The address book on your device is in use by another program. Close that program and try again.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;O catálogo de endereços do seu dispositivo está sendo usado por outro programa. Feche esse programa e tente novamente.</translation>
    </message>
</context>
<context>
    <name>ZWSharePOIForm</name>
    <message>
        <source>Share POI</source>
        <translation>Compartilhar PDI</translation>
    </message>
    <message>
        <source>Share Category</source>
        <translation>Compartilhar categoria</translation>
    </message>
    <message>
        <source>Enter recipients email address' (seperated by comma)</source>
        <translation>Digite o e-mail dos destinatários (separados por vírgula)</translation>
    </message>
    <message>
        <source>-</source>
        <translation>-</translation>
    </message>
    <message>
        <source>Velna wants you to know about </source>
        <translation>Velna quer que você conheça </translation>
    </message>
</context>
<context>
    <name>addressBookForm</name>
    <message>
        <source>Form</source>
        <translation>Formulário</translation>
    </message>
    <message>
        <source>  Check for Updates  </source>
        <translation>  Verificar atualizações  </translation>
    </message>
    <message>
        <source>  Help  </source>
        <translation>  Ajuda  </translation>
    </message>
</context>
<context>
    <name>addPOIForm</name>
    <message>
        <source>Form</source>
        <translation>Formulário</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Endereço</translation>
    </message>
    <message>
        <source>Share POI item to your friends</source>
        <translation>Compartilhar este PDI com seus amigos</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message>
        <source>Street 1</source>
        <translation>Rua 1</translation>
    </message>
    <message>
        <source>Street 2</source>
        <translation>Rua 2</translation>
    </message>
    <message>
        <source>City</source>
        <translation>Cidade</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Estado</translation>
    </message>
    <message>
        <source>Zip Code</source>
        <translation>CEP</translation>
    </message>
    <message>
        <source>Country</source>
        <translation>País</translation>
    </message>
    <message>
        <source>Phone</source>
        <translation>Telefone</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Limpar</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Salvar</translation>
    </message>
</context>
<context>
    <name>addPOIBrazilForm</name>
    <message>
        <source>Form</source>
        <translation>Formulário</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Endereço</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message>
        <source>Street 1</source>
        <translation>Rua 1</translation>
    </message>
    <message>
        <source>Street 2</source>
        <translation>Rua 2</translation>
    </message>
    <message>
        <source>City</source>
        <translation>Cidade</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Estado</translation>
    </message>
    <message>
        <source>Zip Code</source>
        <translation>CEP</translation>
    </message>
    <message>
        <source>Brazil</source>
        <translation>Brasil</translation>
    </message>
    <message>
        <source>Phone</source>
        <translation>Telefone</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Limpar</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Salvar</translation>
    </message>
</context>
<context>
    <name>addPOICategoryForm</name>
    <message>
        <source>Form</source>
        <translation>Formulário</translation>
    </message>
    <message>
        <source>Category Name</source>
        <translation>Nome da categoria</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Limpar</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Salvar</translation>
    </message>
</context>
<context>
    <name>sharePoiDialog</name>
    <message>
        <source>Share POI</source>
        <translation>Compartilhar PDI</translation>
    </message>
    <message>
        <source>Who would you like to share this POI with?</source>
        <translation>Com quem você deseja compartilhar este PDI?</translation>
    </message>
    <message>
        <source>Enter recipients email address' (seperated by comma)</source>
        <translation>Digite o e-mail dos destinatários (separados por vírgula)</translation>
    </message>
    <message>
        <source>Personalize message:</source>
        <translation>Mensagem personalizada:</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Compartilhar</translation>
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
        <translation>Trabalho</translation>
    </message>
    <message>
        <source>Emergency Services</source>
        <translation>Serviços de emergência</translation>
    </message>
    <message>
        <source>Gas</source>
        <translation>Combustível</translation>
    </message>
    <message>
        <source>Coffee</source>
        <translation>Café</translation>
    </message>
    <message>
        <source>Food</source>
        <translation>Alimentação</translation>
    </message>
    <message>
        <source>Shopping</source>
        <translation>Compras</translation>
    </message>
    <message>
        <source>Airports</source>
        <translation>Aeroportos</translation>
    </message>
    <message>
        <source>Automotive Services</source>
        <translation>Serviços automotivos</translation>
    </message>
    <message>
        <source>ATM/Banks</source>
        <translation>Caixas eletrônicos/Bancos</translation>
    </message>
    <message>
        <source>Business</source>
        <translation>Negócios</translation>
    </message>
    <message>
        <source>Camping</source>
        <translation>Camping</translation>
    </message>
    <message>
        <source>Car Rental</source>
        <translation>Aluguel de carros</translation>
    </message>
    <message>
        <source>Education</source>
        <translation>Educação</translation>
    </message>
    <message>
        <source>Entertainment</source>
        <translation>Entretenimento</translation>
    </message>
    <message>
        <source>Grocery &amp; Convenience Stores</source>
        <translation>Mercados e lojas de conveniência</translation>
    </message>
    <message>
        <source>Health Services</source>
        <translation>Serviços de saúde</translation>
    </message>
    <message>
        <source>Home Improvement</source>
        <translation>Materiais de construção</translation>
    </message>
    <message>
        <source>Hotels</source>
        <translation>Hotéis</translation>
    </message>
    <message>
        <source>Marine</source>
        <translation>Náutica</translation>
    </message>
    <message>
        <source>Nightlife</source>
        <translation>Vida noturna</translation>
    </message>
    <message>
        <source>Parking</source>
        <translation>Estacionamento</translation>
    </message>
    <message>
        <source>Public Buildings</source>
        <translation>Prédios públicos</translation>
    </message>
    <message>
        <source>Religion</source>
        <translation>Religião</translation>
    </message>
    <message>
        <source>Rest Area</source>
        <translation>Área de descanso</translation>
    </message>
    <message>
        <source>Salon and Spa</source>
        <translation>Salão e spa</translation>
    </message>
    <message>
        <source>Sports and Recreation</source>
        <translation>Esportes e lazer</translation>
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
        <translation>Outros serviços</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Outro</translation>
    </message>
</context>
</TS>
