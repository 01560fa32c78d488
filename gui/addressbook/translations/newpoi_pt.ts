<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- Portuguese (Brazil) texts of the add-to-address-book dialog and its form. -->
<TS version="2.1" language="pt_BR">
<context>
    <name>ZWNewPoiForm</name>
    <message>
        <source>Add to Address Book</source>
        <translation>Adicionar ao catálogo de endereços</translation>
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
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Please input Address Name.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Digite o nome do endereço.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;An entry with that name and address already exists. Please use a different name and address.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Já existe uma entrada com esse nome e endereço. Use outro nome e outro endereço.</translation>
    </message>
    <message>
        <source>Please fill in the following field(s):&lt;br&gt;&lt;br&gt;</source>
        <translation>Preencha os campos a seguir:&lt;br&gt;&lt;br&gt;</translation>
    </message>
</context>
<context>
    <name>newPOIForm</name>
    <message>
        <source>Dialog</source>
        <translation>Diálogo</translation>
    </message>
    <message>
        <source>POI Name</source>
        <translation>Nome do PDI</translation>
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
        <source>Select POI Type</source>
        <translation>Selecione o tipo de PDI</translation>
    </message>
    <message>
        <source>Add to Category</source>
        <translation>Adicionar à categoria</translation>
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
        <source>Add to:</source>
        <translation>Adicionar a:</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Salvar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
</context>
</TS>
