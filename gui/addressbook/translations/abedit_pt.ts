<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- Portuguese (Brazil) texts of the address-book page's checks, saving, deleting and tooltips. -->
<TS version="2.1" language="pt_BR">
<context>
    <name>ZWAddressBookWidget</name>
    <message>
        <source>Please fill in the following field(s):&lt;br&gt;&lt;br&gt;</source>
        <translation>Preencha o(s) seguinte(s) campo(s):&lt;br&gt;&lt;br&gt;</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Please input Address Name.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Digite o nome do endereço.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;An entry with that name and address already exists. Please use a different name and address.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Já existe uma entrada com esse nome e esse endereço. Use outro nome e outro endereço.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Please input Category name.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Digite o nome da categoria.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;An entry with that name already exists. Please use a different name.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Já existe uma entrada com esse nome. Use outro nome.</translation>
    </message>
    <message>
        <source>Select the address book you want to delete.</source>
        <translation>Selecione as entradas do catálogo de endereços que deseja excluir.</translation>
    </message>
    <message>
        <source>Delete </source>
        <translation>Excluir </translation>
    </message>
    <message>
        <source> address? </source>
        <translation> endereço? </translation>
    </message>
    <message>
        <source> addresses? </source>
        <translation> endereços? </translation>
    </message>
    <message>
        <source>This will also delete the addresses from your devices during the next sync.</source>
        <translation>Os endereços também serão excluídos dos seus dispositivos na próxima sincronização.</translation>
    </message>
    <message>
        <source>New Address</source>
        <translation>Novo endereço</translation>
    </message>
    <message>
        <source>Validate</source>
        <translation>Validar</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Excluir</translation>
    </message>
    <message>
        <source>Sync</source>
        <translation>Sincronizar</translation>
    </message>
    <message>
        <source>Software update available</source>
        <translation>Atualização de software disponível</translation>
    </message>
    <message>
        <source>No update available</source>
        <translation>Nenhuma atualização disponível</translation>
    </message>
    <message>
        <source>Map update available</source>
        <translation>Atualização de mapas disponível</translation>
    </message>
    <message>
        <source>For all devices</source>
        <translation>Para todos os dispositivos</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;There is not enough space on this computer to save your changes. Free some space on its disk and try again.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Não há espaço suficiente neste computador para salvar suas alterações. Libere espaço no disco e tente novamente.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Your changes could not be saved on this computer: %1</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Não foi possível salvar suas alterações neste computador: %1</translation>
    </message>
    <message>
        <source>the address book did not take them.</source>
        <translation>o catálogo de endereços não as aceitou.</translation>
    </message>
</context>
</TS>
