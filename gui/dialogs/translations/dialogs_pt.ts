<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
<context>
    <name>checkUpdateDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Diálogo</translation>
    </message>
    <message>
        <source>Checking for Updates.</source>
        <translation>Procurando atualizações.</translation>
    </message>
    <message>
        <source>    Cancel    </source>
        <translation>    Cancelar    </translation>
    </message>
    <message>
        <source>%p%</source>
        <translation>%p%</translation>
    </message>
</context>
<context>
    <name>ZWCheckDlg</name>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;Server is busy. Please try again.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;O servidor está ocupado. Tente novamente.</translation>
    </message>
</context>
<context>
    <name>updateDialog</name>
    <message>
        <source>Update Available</source>
        <translation>Atualização disponível</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Atualizar</translation>
    </message>
    <message>
        <source>  Cancel  </source>
        <translation>  Cancelar  </translation>
    </message>
</context>
<context>
    <name>ZWUpdateDlg</name>
    <message>
        <source>Updates Available</source>
        <translation>Atualizações disponíveis</translation>
    </message>
    <message>
        <source>Stashwell Update</source>
        <translation>Atualização do Stashwell</translation>
    </message>
    <message>
        <source>Software Update</source>
        <translation>Atualização do software</translation>
    </message>
    <message>
        <source>Map Update</source>
        <translation>Atualização de mapas</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Descrição</translation>
    </message>
    <message>
        <source>Current Ver.</source>
        <translation>Vers. atual</translation>
    </message>
    <message>
        <source>Latest Ver.</source>
        <translation>Última vers.</translation>
    </message>
    <message>
        <source>Cost</source>
        <translation>Custo</translation>
    </message>
    <message>
        <source>File Size</source>
        <translation>Tamanho</translation>
    </message>
    <message>
        <source>Free</source>
        <translation>Grátis</translation>
    </message>
    <message>
        <source>Buy</source>
        <translation>Comprar</translation>
    </message>
    <message>
        <source>Stashwell</source>
        <translation>Stashwell</translation>
    </message>
    <message>
        <source>Software</source>
        <translation>Software</translation>
    </message>
    <message>
        <source>Map</source>
        <translation>Mapa</translation>
    </message>
    <message>
        <source>Ver</source>
        <translation>Vers.</translation>
    </message>
</context>
<context>
    <name>updatingDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Diálogo</translation>
    </message>
    <message>
        <source>Cancel update?</source>
        <translation>Cancelar a atualização?</translation>
    </message>
    <message>
        <source>Updating</source>
        <translation>Atualizando</translation>
    </message>
    <message>
        <source>  -Updating </source>
        <translation>  -Atualizando </translation>
    </message>
    <message>
        <source>Warning: Make sure device and computer are not shut down during update.</source>
        <translation>Aviso: não desligue o dispositivo nem o computador durante a atualização.</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Sim</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Não</translation>
    </message>
    <message>
        <source>(1/3)</source>
        <translation>(1/3)</translation>
    </message>
</context>
<context>
    <name>ZWUpdatingDlg</name>
    <message>
        <source>  -Downloading </source>
        <translation>  -Baixando </translation>
    </message>
    <message>
        <source>  -Unzipping </source>
        <translation>  -Descompactando </translation>
    </message>
    <message>
        <source>  -Installing </source>
        <translation>  -Instalando </translation>
    </message>
    <message>
        <source>Download Time Remaining: </source>
        <translation>Tempo de download restante: </translation>
    </message>
    <message>
        <source>Download Time Remaining:</source>
        <translation>Tempo de download restante:</translation>
    </message>
    <message>
        <source>Unzip Time Remaining: </source>
        <translation>Tempo de descompactação restante: </translation>
    </message>
    <message>
        <source>Install Time Remaining: </source>
        <translation>Tempo de instalação restante: </translation>
    </message>
    <message>
        <source>hour</source>
        <translation>hora</translation>
    </message>
    <message>
        <source>hours</source>
        <translation>horas</translation>
    </message>
    <message>
        <source>minute</source>
        <translation>minuto</translation>
    </message>
    <message>
        <source>minutes</source>
        <translation>minutos</translation>
    </message>
    <message>
        <source>second</source>
        <translation>segundo</translation>
    </message>
    <message>
        <source>seconds</source>
        <translation>segundos</translation>
    </message>
    <message>
        <source>Device update has been interrupted. Please check that your device is connected and try again.</source>
        <translation>A atualização do dispositivo foi interrompida. Verifique se o dispositivo está conectado e tente novamente.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;&lt;br&gt;PND needs to be update.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;&lt;br&gt;O GPS precisa ser atualizado.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Please insert your SD card into your&lt;br&gt;&lt;br&gt;GPS device.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Insira o cartão SD no seu&lt;br&gt;&lt;br&gt;dispositivo GPS.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;&lt;br&gt;SD card not enough space for map.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;&lt;br&gt;Espaço insuficiente no cartão SD para o mapa.</translation>
    </message>
    <message>
        <source>Downloaded data was corrupted while downloading, please try again.</source>
        <translation>Os dados foram danificados durante o download; tente novamente.</translation>
    </message>
    <message>
        <source>A problem has occurred and your device was not able to be updated. Would you like to retry this update or cancel?</source>
        <translation>Ocorreu um problema e não foi possível atualizar o dispositivo. Deseja tentar novamente ou cancelar?</translation>
    </message>
    <message>
        <source>The map upgrading process encountered an error. Would you like to retry or cancel this action?</source>
        <translation>A atualização de mapas encontrou um erro. Deseja tentar novamente ou cancelar esta ação?</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;A problem has occurred and your device was not able to be updated. Would you like to retry this update or cancel?</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;Ocorreu um problema e não foi possível atualizar o dispositivo. Deseja tentar novamente ou cancelar?</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;The map upgrading process encountered an error. Would you like to retry or cancel this action?</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;A atualização de mapas encontrou um erro. Deseja tentar novamente ou cancelar esta ação?</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;&lt;br&gt;PND has incorrect software for Update.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;&lt;br&gt;O software do GPS não é o correto para esta atualização.</translation>
    </message>
    <message>
        <source>Device power is too low for updating.&lt;br&gt;&lt;br&gt;Please recharge and try updating again.</source>
        <translation>A bateria do dispositivo está fraca demais para atualizar.&lt;br&gt;&lt;br&gt;Recarregue e tente novamente.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;Please connect your device.&lt;br&gt;</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;Conecte o seu dispositivo.&lt;br&gt;</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;Installation has been initiated. Please unplug and wait for your device to restart. After restarting, please connect your device again to complete the installation process.&lt;br&gt;</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;A instalação foi iniciada. Desconecte o dispositivo e aguarde até que ele reinicie. Depois, conecte-o novamente para concluir a instalação.&lt;br&gt;</translation>
    </message>
    <message>
        <source>To complete your software update, please locate and press the RESET button on the rear of your device. If your device does not have a RESET button or it can not be located, disconnect your device from the USB connection and promptly reconnect it. This process is required to ensure proper initialization of your device.</source>
        <translation>Para concluir a atualização do software, pressione o botão RESET na parte traseira do dispositivo. Se o dispositivo não tiver botão RESET ou você não o encontrar, desconecte-o do USB e conecte-o novamente em seguida. Esta etapa é necessária para que o dispositivo inicie corretamente.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;Map update has completed.&lt;br&gt;</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;A atualização de mapas foi concluída.&lt;br&gt;</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Unable to Check for updates. Please check your Internet connection and try again.</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Não é possível procurar atualizações. Verifique sua conexão com a Internet e tente novamente.</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;The Stashwell update has been downloaded, but its setup program was not started.&lt;br&gt;&lt;br&gt;%1</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;A atualização do Stashwell foi baixada, mas o programa de instalação não foi iniciado.&lt;br&gt;&lt;br&gt;%1</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;The setup program of the Stashwell update could not be started.&lt;br&gt;&lt;br&gt;%1</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;&lt;br&gt;&lt;br&gt;Não foi possível iniciar o programa de instalação da atualização do Stashwell.&lt;br&gt;&lt;br&gt;%1</translation>
    </message>
    <message>
        <source>&lt;p align=center&gt;&lt;font size=4&gt;</source>
        <translation>&lt;p align=center&gt;&lt;font size=4&gt;</translation>
    </message>
    <message>
        <source>This update is not meant for your device.</source>
        <translation>Esta atualização não é destinada ao seu dispositivo.</translation>
    </message>
</context>
<context>
    <name>BackupProgressbar</name>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Restoring data.</source>
        <translation>Restaurando dados.</translation>
    </message>
    <message>
        <source>Backing up data. </source>
        <translation>Fazendo backup dos dados. </translation>
    </message>
    <message>
        <source>Restore has been completed.</source>
        <translation>A restauração foi concluída.</translation>
    </message>
    <message>
        <source>Restore error.</source>
        <translation>Erro na restauração.</translation>
    </message>
    <message>
        <source>backup has been completed.</source>
        <translation>backup concluído.</translation>
    </message>
    <message>
        <source>backup error.</source>
        <translation>erro no backup.</translation>
    </message>
</context>
<context>
    <name>MileageExportDialog</name>
    <message>
        <source>The From date is after the To date. Please choose a From date on or before the To date.</source>
        <translation>A data “De” é posterior à data “Até”. Escolha uma data “De” anterior ou igual à data “Até”.</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>Diálogo</translation>
    </message>
    <message>
        <source>Select the time frame you wish to export your report from using the calendars below
</source>
        <translation>Escolha nos calendários abaixo o período do seu relatório
</translation>
    </message>
    <message>
        <source>From</source>
        <translation>De</translation>
    </message>
    <message>
        <source>To</source>
        <translation>Até</translation>
    </message>
    <message>
        <source>M/d/yyyy</source>
        <translation>dd/MM/yyyy</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportar</translation>
    </message>
    <message>
        <source>Your mileage report has been successfully created.</source>
        <translation>Seu relatório de quilometragem foi criado com sucesso.</translation>
    </message>
    <message>
        <source>The dates you selected did not contain any mileage data.</source>
        <translation>As datas selecionadas não contêm dados de quilometragem.</translation>
    </message>
    <message>
        <source>There doesn&apos;t appear to be any mileage data on this device.</source>
        <translation>Parece não haver dados de quilometragem neste dispositivo.</translation>
    </message>
    <message>
        <source>Your mileage report could not be written.</source>
        <translation>Não foi possível gravar seu relatório de quilometragem.</translation>
    </message>
</context>
<context>
    <name>backingupPNDDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Diálogo</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>ZWFailureText</name>
    <message>
        <source>Your device was disconnected. Please connect it and try again.</source>
        <translation>Seu dispositivo foi desconectado. Conecte-o e tente novamente.</translation>
    </message>
    <message>
        <source>Your device is read-only: nothing can be written to it. Check that it is not write-protected and try again.</source>
        <translation>Seu dispositivo é somente leitura: nada pode ser gravado nele. Verifique se ele não está protegido contra gravação e tente novamente.</translation>
    </message>
    <message>
        <source>There is not enough space on your device: %1 needed, %2 free.</source>
        <translation>Não há espaço suficiente no seu dispositivo: %1 necessários, %2 livres.</translation>
    </message>
    <message>
        <source>There is not enough space on your device: %1 needed.</source>
        <translation>Não há espaço suficiente no seu dispositivo: %1 necessários.</translation>
    </message>
    <message>
        <source>There is not enough space on your device: only %1 free.</source>
        <translation>Não há espaço suficiente no seu dispositivo: apenas %1 livres.</translation>
    </message>
    <message>
        <source>There is not enough space on your device.</source>
        <translation>Não há espaço suficiente no seu dispositivo.</translation>
    </message>
    <message>
        <source>There is not enough space on this computer. Free some space and try again.</source>
        <translation>Não há espaço suficiente neste computador. Libere espaço e tente novamente.</translation>
    </message>
    <message>
        <source>The update file is damaged. Please try again.</source>
        <translation>O arquivo de atualização está danificado. Tente novamente.</translation>
    </message>
    <message>
        <source>The backup file on this computer is damaged and cannot be restored.</source>
        <translation>O arquivo de backup neste computador está danificado e não pode ser restaurado.</translation>
    </message>
    <message>
        <source>There is no backup of this device on this computer.</source>
        <translation>Não há nenhum backup deste dispositivo neste computador.</translation>
    </message>
    <message>
        <source>The backup file on this computer holds an entry that cannot be written safely onto the device (a name leading outside it, a link, or a file where a folder must go): nothing was restored.</source>
        <translation>O arquivo de backup neste computador contém uma entrada que não pode ser gravada com segurança no dispositivo (um nome que leva para fora dele, um link ou um arquivo onde deve ficar uma pasta): nada foi restaurado.</translation>
    </message>
    <message>
        <source>%1 is not a folder of yours alone (it is a link, another user's folder or no folder): no backup was written to it.</source>
        <translation>%1 não é uma pasta só sua (é um link, a pasta de outro usuário ou não é uma pasta): nenhum backup foi gravado nela.</translation>
    </message>
    <message>
        <source>The backup %1 is not a file of yours (it is a link, another user's file or no plain file): it was not restored.</source>
        <translation>O backup %1 não é um arquivo seu (é um link, o arquivo de outro usuário ou não é um arquivo comum): ele não foi restaurado.</translation>
    </message>
</context>
</TS>
