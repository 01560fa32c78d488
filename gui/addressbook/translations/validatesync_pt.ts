<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- Portuguese (Brazil) texts of the address-book page's validation, threaded search and Sync command. -->
<TS version="2.1" language="pt_BR">
<context>
    <name>ZWAddressBookWidget</name>
    <message>
        <source>Unable to validate addresses. Please check your internet connection and try again.</source>
        <translation>Não foi possível validar os endereços. Verifique sua conexão com a Internet e tente novamente.</translation>
    </message>
    <message>
        <source>A server error has prevented your newly added address(es) from syncing/validating at this time.</source>
        <translation>Um erro do servidor impediu, por enquanto, a sincronização ou validação dos endereços adicionados.</translation>
    </message>
    <message>
        <source>Please try again in 24 hours.</source>
        <translation>Tente novamente em 24 horas.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;Server is busy. Please try again.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;O servidor está ocupado. Tente novamente.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;All addresses have been validated.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Todos os endereços foram validados.</translation>
    </message>
    <message>
        <source>Validating addresses.</source>
        <translation>Validando endereços.</translation>
    </message>
    <message>
        <source>The address(es) listed below appear to be invalid. Please double check the entry for errors.&lt;br&gt;If the problem persists the address may not be in our database.&lt;br&gt;To report an address that does not appear to be listed, follow this address:&lt;br&gt;</source>
        <translation>Os endereços abaixo parecem inválidos. Verifique se há erros na digitação.&lt;br&gt;Se o problema continuar, o endereço pode não estar em nosso banco de dados.&lt;br&gt;Para informar um endereço que não aparece, siga este link:&lt;br&gt;</translation>
    </message>
    <message>
        <source>re-sorting all POIs</source>
        <translation>reordenando todos os PDIs</translation>
    </message>
    <message>
        <source>Search  -progressing</source>
        <translation>Pesquisa  -em andamento</translation>
    </message>
    <message>
        <source>Your device does not support the address book feature of Stashwell.</source>
        <translation>Seu aparelho não é compatível com o catálogo de endereços do Stashwell.</translation>
    </message>
    <message>
        <source>All Stashwell addresses will not sync to this device.</source>
        <translation>Os endereços do Stashwell não serão sincronizados com este aparelho.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Please connect your device.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Conecte seu dispositivo.</translation>
    </message>
    <message>
        <source>Sync addresses to </source>
        <translation>Sincronizar os endereços com </translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Device was disconnected during Sync. Please connect and try again.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;O aparelho foi desconectado durante a sincronização. Conecte-o e tente novamente.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;There is not enough space on this computer. Sync has stopped. Free some space on its disk and try again.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Não há espaço suficiente neste computador. A sincronização foi interrompida. Libere espaço no disco e tente novamente.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;The temporary folder on this computer could not be written to. Sync has stopped. Check the folder and try again.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Não foi possível gravar na pasta temporária deste computador. A sincronização foi interrompida. Verifique a pasta e tente novamente.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;The address book on this computer could not be read or written. Sync has stopped.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Não foi possível ler ou gravar o catálogo de endereços deste computador. A sincronização foi interrompida.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Sync has been completed.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;A sincronização foi concluída.</translation>
    </message>
    <message>
        <source>A software update is required in order to sync address books.</source>
        <translation>É necessária uma atualização de software para sincronizar os catálogos de endereços.</translation>
    </message>
</context>
</TS>
