<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- Portuguese (Brazil) texts of the device information page and its memory bar. -->
<TS version="2.1" language="pt_BR">
<context>
    <name>deviceForm</name>
    <message>
        <source>Form</source>
        <translation>Formulário</translation>
    </message>
    <message>
        <source>   Device Profile</source>
        <translation>   Perfil do dispositivo</translation>
    </message>
    <message>
        <source>   Device Name:</source>
        <translation>   Nome do dispositivo:</translation>
    </message>
    <message>
        <source>   Model:</source>
        <translation>   Modelo:</translation>
    </message>
    <message>
        <source>   Serial #:</source>
        <translation>   N.º de série:</translation>
    </message>
    <message>
        <source>   Software Version:</source>
        <translation>   Versão do software:</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Remover</translation>
    </message>
    <message>
        <source>   Total Distance Driven:</source>
        <translation>   Distância total percorrida:</translation>
    </message>
    <message>
        <source>   Avg.Speed:</source>
        <translation>   Velocidade média:</translation>
    </message>
    <message>
        <source>   Top Speed:</source>
        <translation>   Velocidade máxima:</translation>
    </message>
    <message>
        <source>   Longest Trip (distance):</source>
        <translation>   Viagem mais longa (distância):</translation>
    </message>
    <message>
        <source>   Longest Trip (time):</source>
        <translation>   Viagem mais longa (tempo):</translation>
    </message>
    <message>
        <source>   Avg. Trip (distance):</source>
        <translation>   Viagem média (distância):</translation>
    </message>
    <message>
        <source>   Avg. Trip (time):</source>
        <translation>   Viagem média (tempo):</translation>
    </message>
    <message>
        <source>   Mileage Report</source>
        <translation>   Relatório de quilometragem</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportar</translation>
    </message>
    <message>
        <source>Shop @ Zephrane</source>
        <translation>Loja Zephrane</translation>
    </message>
    <message>
        <source>    Check for Updates    </source>
        <translation>    Verificar atualizações    </translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ajuda</translation>
    </message>
    <message>
        <source>       Backup &amp;&amp; Restore       </source>
        <translation>       Backup &amp;&amp; restauração       </translation>
    </message>
</context>
<context>
    <name>deviceRightForm</name>
    <message>
        <source>Form</source>
        <translation>Formulário</translation>
    </message>
    <message>
        <source>   Address Info</source>
        <translation>   Informações de endereços</translation>
    </message>
    <message>
        <source>  Device Memory</source>
        <translation>  Memória do dispositivo</translation>
    </message>
    <message>
        <source>  Card Memory</source>
        <translation>  Memória do cartão</translation>
    </message>
</context>
<context>
    <name>ZWDeviceWidget</name>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Please enter a name for your device.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Digite um nome para o seu dispositivo.</translation>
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
        <source>&lt;p align=left&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Keep track of device information like mileage and other stats.&lt;br&gt;&lt;br&gt;See how your device memory is allocated.&lt;br&gt;&lt;br&gt;Keep track of purchased maps.&lt;br&gt;&lt;br&gt;See how many addresses and POI are in the device.</source>
        <translation>&lt;p align=left&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Acompanhe as informações do dispositivo, como quilometragem e outras estatísticas.&lt;br&gt;&lt;br&gt;Veja como a memória do dispositivo está distribuída.&lt;br&gt;&lt;br&gt;Acompanhe os mapas comprados.&lt;br&gt;&lt;br&gt;Veja quantos endereços e pontos de interesse há no dispositivo.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;Backup or restore current device&lt;br&gt;</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;Fazer backup ou restaurar o dispositivo atual&lt;br&gt;</translation>
    </message>
    <message>
        <source>There doesn&apos;t appear to be any mileage data on this device.</source>
        <translation>Parece não haver dados de quilometragem neste dispositivo.</translation>
    </message>
    <message>
        <source>N/A</source>
        <translation>N/D</translation>
    </message>
    <message>
        <source> Addresses</source>
        <translation> endereços</translation>
    </message>
    <message>
        <source>The local database %1 cannot be read (%2). The device&apos;s figures and maps are not shown.</source>
        <translation>Não é possível ler o banco de dados local %1 (%2). Os dados e os mapas do dispositivo não são exibidos.</translation>
    </message>
</context>
<context>
    <name>ZWDeviceInfoWidget</name>
    <message>
        <source>Free</source>
        <translation>Livre</translation>
    </message>
    <message>
        <source>Full</source>
        <translation>Ocupado</translation>
    </message>
</context>
<context>
    <name>ZWAddOnsModel</name>
    <message>
        <source> Loaded Maps</source>
        <translation> Mapas carregados</translation>
    </message>
    <message>
        <source>Downloaded Content</source>
        <translation>Conteúdo baixado</translation>
    </message>
</context>
<context>
    <name>ZWAddOnsWidget</name>
    <message>
        <source>Select Content for More Information</source>
        <translation>Selecione um conteúdo para ver mais informações</translation>
    </message>
    <message>
        <source>For more details on maps, please visit %1</source>
        <translation>Para mais detalhes sobre os mapas, acesse %1</translation>
    </message>
    <message>
        <source>This content ends on</source>
        <translation>Este conteúdo termina em</translation>
    </message>
    <message>
        <source>No content was selected to delete.</source>
        <translation>Nenhum conteúdo foi selecionado para excluir.</translation>
    </message>
    <message>
        <source>Delete content local copy?</source>
        <translation>Excluir a cópia local do conteúdo?</translation>
    </message>
    <message>
        <source>After purchasing press &quot;Check for Updates&quot; button to see your new content.</source>
        <translation>Após a compra, clique em &quot;Verificar atualizações&quot; para ver seu novo conteúdo.</translation>
    </message>
    <message>
        <source>Learn about new content under details.</source>
        <translation>Conheça o novo conteúdo em Detalhes.</translation>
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
        <source>Delete</source>
        <translation>Excluir</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Atualizar</translation>
    </message>
    <message>
        <source>The local database %1 cannot be read (%2). The purchased content is not shown.</source>
        <translation>Não é possível ler o banco de dados local %1 (%2). O conteúdo comprado não é exibido.</translation>
    </message>
</context>
<context>
    <name>addOnsForm</name>
    <message>
        <source>Form</source>
        <translation>Formulário</translation>
    </message>
    <message>
        <source>Shop @ Zephrane</source>
        <translation>Loja Zephrane</translation>
    </message>
    <message>
        <source>     Check for Updates    </source>
        <translation>     Verificar atualizações    </translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ajuda</translation>
    </message>
</context>
<context>
    <name>addOnsRightForm</name>
    <message>
        <source>Form</source>
        <translation>Formulário</translation>
    </message>
    <message>
        <source>Select Content for More Information</source>
        <translation>Selecione um conteúdo para ver mais informações</translation>
    </message>
    <message>
        <source>  Details</source>
        <translation>  Detalhes</translation>
    </message>
</context>
</TS>
