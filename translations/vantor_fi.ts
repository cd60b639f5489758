<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fi_FI">
<context>
    <name>AboutBox</name>
    <message>
        <location filename="../src/gui/windows/AboutBox.cpp" line="+55"/>
        <source>Program icon</source>
        <translation>Ohjelman kuvake</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>Version: %1</source>
        <translation>Versio: %1</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Address Not Valid</source>
        <translation>Osoite ei kelpaa</translation>
    </message>
</context>
<context>
    <name>CopyTargetWindow</name>
    <message>
        <location filename="../src/gui/windows/CopyTargetWindow.cpp" line="+33"/>
        <source>Copy to</source>
        <translation>Kopioi kohteeseen</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Drive</source>
        <translation>Asema</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Folders</source>
        <translation>Kansiot</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Files in the target folder</source>
        <translation>Kohdekansion tiedostot</translation>
    </message>
    <message>
        <location line="+97"/>
        <source>No disk in drive a:</source>
        <translation>Asemassa a: ei ole levyä</translation>
    </message>
</context>
<context>
    <name>Dialogs</name>
    <message>
        <location filename="../src/gui/app/Dialogs.cpp" line="+53"/>
        <location line="+163"/>
        <source>Confirm</source>
        <translation>Vahvista</translation>
    </message>
</context>
<context>
    <name>EditorCommandDialog</name>
    <message>
        <location filename="../src/gui/windows/EditorCommandDialog.cpp" line="+14"/>
        <source>Editor for Open at Line</source>
        <translation>Editori riville avaamiseen</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Ready entries</source>
        <translation>Valmiit vaihtoehdot</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>&amp;Ready entries:</source>
        <translation>&amp;Valmiit vaihtoehdot:</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Editor command</source>
        <translation>Editorin komento</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&amp;Command:</source>
        <translation>&amp;Komento:</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%f is the file, %l the line, %c the column, %% a percent sign. An empty command opens the file with the desktop&apos;s default application.</source>
        <translation>%f on tiedosto, %l rivi, %c sarake, %% prosenttimerkki. Tyhjä komento avaa tiedoston työpöydän oletussovelluksella.</translation>
    </message>
</context>
<context>
    <name>EditorTexts</name>
    <message>
        <location filename="../src/gui/windows/EditorCommand.cpp" line="+102"/>
        <source>The desktop&apos;s default application (no line)</source>
        <translation>Työpöydän oletussovellus (ilman riviä)</translation>
    </message>
    <message>
        <location line="+43"/>
        <source>The file %1 does not exist.</source>
        <translation>Tiedostoa %1 ei ole.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>No application could be started for %1.</source>
        <translation>Tiedostolle %1 ei voitu käynnistää sovellusta.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>The editor command %1 has a quote that is not closed.</source>
        <translation>Editorin komennossa %1 on sulkematon lainausmerkki.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The editor command is empty.</source>
        <translation>Editorin komento on tyhjä.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>The editor %1 was not found.</source>
        <translation>Editoria %1 ei löytynyt.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The editor %1 could not be started.</source>
        <translation>Editoria %1 ei voitu käynnistää.</translation>
    </message>
</context>
<context>
    <name>FolderTexts</name>
    <message>
        <location filename="../src/gui/windows/ShowInFolder.cpp" line="+24"/>
        <source>No file manager could be started for %1.</source>
        <translation>Kohteelle %1 ei voitu käynnistää tiedostonhallintaa.</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>The file %1 does not exist.</source>
        <translation>Tiedostoa %1 ei ole.</translation>
    </message>
</context>
<context>
    <name>Jobs</name>
    <message>
        <location filename="../src/gui/mainwindow/SavedJobs.cpp" line="+38"/>
        <source>There is no settings folder to keep jobs in</source>
        <translation>Töille ei ole asetuskansiota</translation>
    </message>
    <message>
        <location line="+74"/>
        <source>There is no job &quot;%1&quot;</source>
        <translation>Työtä ”%1” ei ole</translation>
    </message>
    <message>
        <location line="+56"/>
        <source>The copy target &quot;%1&quot; is gone</source>
        <translation>Kohdekansiota ”%1” ei enää ole</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>The folder &quot;%1&quot; is gone</source>
        <translation>Kansiota ”%1” ei enää ole</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>The file &quot;%1&quot; is no longer in the folder</source>
        <translation>Tiedostoa ”%1” ei enää ole kansiossa</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>&amp;Save Job...</source>
        <translation>&amp;Tallenna työ...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Load Job</source>
        <translation>&amp;Lataa työ</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Delete Job</source>
        <translation>&amp;Poista työ</translation>
    </message>
    <message>
        <location line="+26"/>
        <source>Save Job</source>
        <translation>Tallenna työ</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Name of the job:</source>
        <translation>Työn nimi:</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Replace the job &quot;%1&quot;?</source>
        <translation>Korvataanko työ ”%1”?</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Delete the job &quot;%1&quot;?</source>
        <translation>Poistetaanko työ ”%1”?</translation>
    </message>
</context>
<context>
    <name>LeftoverBackups</name>
    <message>
        <location filename="../src/gui/app/LeftoverBackups.cpp" line="+20"/>
        <source>Vantor ended while rewriting &quot;%1&quot;. The file may hold part of its new content; its original content is kept in &quot;%2&quot;.</source>
        <translation>Vantor päättyi kesken tiedoston &quot;%1&quot; uudelleenkirjoituksen. Tiedostossa voi olla osa sen uudesta sisällöstä; sen alkuperäinen sisältö on tallessa tiedostossa &quot;%2&quot;.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Put the original content back now?</source>
        <translation>Palautetaanko alkuperäinen sisältö nyt?</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>The original content of &quot;%1&quot; could not be put back. %2. It stays in &quot;%3&quot;.</source>
        <translation>Tiedoston &quot;%1&quot; alkuperäistä sisältöä ei voitu palauttaa. %2. Se on yhä tallessa tiedostossa &quot;%3&quot;.</translation>
    </message>
    <message>
        <location line="+26"/>
        <source>Vantor ended during a run and left files behind: new contents that were still waiting to take their file&apos;s place, and backups that no rewrite needs any more. The files themselves are as the run left them.

Remove what was left behind?</source>
        <translation>Vantor päättyi kesken ajon ja jätti jälkeensä tiedostoja: uusia sisältöjä, jotka vielä odottivat pääsyä tiedostonsa paikalle, ja varmuuskopioita, joita mikään uudelleenkirjoitus ei enää tarvitse. Itse tiedostot ovat sellaisina kuin ajo ne jätti.

Poistetaanko jälkeen jääneet?</translation>
    </message>
    <message numerus="yes">
        <location line="+6"/>
        <source>%n files left behind</source>
        <translation>
            <numerusform>%n tiedosto jäi jälkeen</numerusform>
            <numerusform>%n tiedostoa jäi jälkeen</numerusform>
        </translation>
    </message>
    <message>
        <location line="+3"/>
        <source>File</source>
        <translation>Tiedosto</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>These could not be removed:</source>
        <translation>Näitä ei voitu poistaa:</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <location filename="../src/gui/mainwindow/BatchRun.cpp" line="+307"/>
        <source>&amp;Cancel</source>
        <translation>&amp;Peruuta</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Cancel</source>
        <translation>Peruuta</translation>
    </message>
    <message>
        <location line="+3"/>
        <location filename="../src/gui/mainwindow/MainWindow.cpp" line="+207"/>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message numerus="yes">
        <location line="+40"/>
        <source>The copy stopped as the window closed: %n file was copied.</source>
        <translation>
            <numerusform>Kopiointi keskeytyi, kun ikkuna suljettiin: %n tiedosto kopioitiin.</numerusform>
            <numerusform>Kopiointi keskeytyi, kun ikkuna suljettiin: %n tiedostoa kopioitiin.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+1"/>
        <source>The copy stopped as the window closed: %n files were copied.</source>
        <translation>
            <numerusform>Kopiointi keskeytyi, kun ikkuna suljettiin: %n tiedosto kopioitiin.</numerusform>
            <numerusform>Kopiointi keskeytyi, kun ikkuna suljettiin: %n tiedostoa kopioitiin.</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../src/gui/mainwindow/MainWindow.cpp" line="-155"/>
        <source>Give labels of files to be selected</source>
        <translation>Anna valittavien tiedostojen tunnisteet</translation>
    </message>
    <message>
        <location line="+130"/>
        <source>Select files with shift and ctrl, double click to edit name</source>
        <translation>Valitse tiedostot vaihto- ja ctrl-näppäimellä, kaksoisnapsautus muokkaa nimeä</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+7"/>
        <source>Files</source>
        <translation>Tiedostot</translation>
    </message>
    <message>
        <location line="-3"/>
        <source>Labels and buttons</source>
        <translation>Tunnisteet ja painikkeet</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Select files or use label selection </source>
        <translation>Valitse tiedostot tai käytä tunnistevalintaa </translation>
    </message>
    <message>
        <location line="+2"/>
        <location line="+7"/>
        <source>Labels</source>
        <translation>Tunnisteet</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&amp;Close</source>
        <translation>&amp;Sulje</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Select &amp;All</source>
        <translation>&amp;Kaikki</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&amp;Undo</source>
        <translation>K&amp;umoa</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Undo</source>
        <translation>Kumoa</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&amp;Jobs</source>
        <translation>T&amp;yöt</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Jobs</source>
        <translation>Työt</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Save what is set up as a job, or load or delete a saved job</source>
        <translation>Tallenna asetukset työksi tai lataa tai poista tallennettu työ</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Subfolders</source>
        <translation>Alikansiot</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>List the files of every folder below this one</source>
        <translation>Luettele kaikkien tämän alla olevien kansioiden tiedostot</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Scope...</source>
        <translation>Laajuus...</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Folders and ignore files that the subfolders leave out</source>
        <translation>Kansiot ja ohitustiedostot, jotka alikansioista jätetään pois</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Folder and options</source>
        <translation>Kansio ja valinnat</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Drive</source>
        <translation>Asema</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Folders</source>
        <translation>Kansiot</translation>
    </message>
    <message>
        <location line="+1"/>
        <source> Options </source>
        <translation> Valinnat </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Options</source>
        <translation>Valinnat</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>Search String</source>
        <translation>Hakuteksti</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>W</source>
        <extracomment>The short caption of the whole-word switch beside the search field</extracomment>
        <translation>S</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Whole word</source>
        <translation>Koko sana</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Whole word: a match may not touch a letter, digit or underscore on either side</source>
        <translation>Koko sana: osuman kummallakaan puolella ei saa olla kirjainta, numeroa eikä alaviivaa</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Regular expression</source>
        <translation>Säännöllinen lauseke</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Regular expression: the search text is a pattern, matched in each line</source>
        <translation>Säännöllinen lauseke: hakuteksti on hahmo, jota etsitään jokaiselta riviltä</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Date</source>
        <translation>Päivämäärä</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Click to open the calendar</source>
        <translation>Napsauta kalenteri auki</translation>
    </message>
</context>
<context>
    <name>MessageWindow</name>
    <message>
        <location filename="../src/gui/windows/MessageWindow.cpp" line="+37"/>
        <source>Message</source>
        <translation>Viesti</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message numerus="yes">
        <location filename="../src/gui/app/MessageText.cpp" line="+34"/>
        <source>%n lines found</source>
        <translation>
            <numerusform>%n rivi löytyi</numerusform>
            <numerusform>%n riviä löytyi</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+1"/>
        <source>%n files found</source>
        <translation>
            <numerusform>%n tiedosto löytyi</numerusform>
            <numerusform>%n tiedostoa löytyi</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+1"/>
        <source>* %n files copied *</source>
        <translation>
            <numerusform>* %n tiedosto kopioitu *</numerusform>
            <numerusform>* %n tiedostoa kopioitu *</numerusform>
        </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Task performed</source>
        <translation>Tehtävä suoritettu</translation>
    </message>
    <message>
        <location line="+13"/>
        <location line="+65"/>
        <source>File not found</source>
        <translation>Tiedostoa ei löytynyt</translation>
    </message>
    <message>
        <location line="-63"/>
        <source>File access denied</source>
        <translation>Pääsy tiedostoon evätty</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>I/O error %1</source>
        <translation>Siirräntävirhe %1</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>not readable</source>
        <comment>why a file was skipped</comment>
        <translation>ei luettavissa</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>vanished</source>
        <comment>why a file was skipped</comment>
        <translation>kadonnut</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>too large</source>
        <comment>why a file was skipped</comment>
        <translation>liian suuri</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>encoding not writable</source>
        <comment>why a file was skipped</comment>
        <translation>merkistöön ei voi kirjoittaa</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>folder moved or removed</source>
        <comment>why a file was skipped</comment>
        <translation>kansio siirretty tai poistettu</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>pattern too complex</source>
        <comment>why a file was skipped</comment>
        <translation>hahmo liian monimutkainen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>hidden</source>
        <comment>why an entry was left out of the list</comment>
        <translation>piilotettu</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>special file</source>
        <comment>why an entry was left out of the list</comment>
        <translation>erikoistiedosto</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>folder link</source>
        <comment>why an entry was left out of the list</comment>
        <translation>kansiolinkki</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>excluded</source>
        <comment>why an entry was left out of the list</comment>
        <translation>rajattu pois</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>folder not readable</source>
        <comment>why an entry was left out of the list</comment>
        <translation>kansio ei luettavissa</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>%1 (%2)</source>
        <comment>a skipped or left-out path and why</comment>
        <translation>%1 (%2)</translation>
    </message>
    <message numerus="yes">
        <location line="+24"/>
        <source>%1 (%n skipped)</source>
        <comment>a summary of a run over a folder tree that skipped files</comment>
        <translation>
            <numerusform>%1 (%n ohitettu)</numerusform>
            <numerusform>%1 (%n ohitettu)</numerusform>
        </translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1 (cancelled)</source>
        <comment>a summary of a run the user stopped</comment>
        <translation>%1 (keskeytetty)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Directory Error</source>
        <translation>Kansiovirhe</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>* Fresh file found, no copy *</source>
        <translation>* Tiedosto on jo kohteessa, ei kopioitu *</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Search Finished</source>
        <translation>Haku valmis</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>String Not Found</source>
        <translation>Merkkijonoa ei löytynyt</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>No success: %1</source>
        <comment>a file that kept its name</comment>
        <translation>Ei onnistunut: %1</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Change Names of Selected Files?</source>
        <translation>Muutetaanko valittujen tiedostojen nimet?</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+2"/>
        <source>Delete all Selected Files?</source>
        <translation>Poistetaanko kaikki valitut tiedostot?</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>This folder has no trash: the files will be deleted for good.</source>
        <translation>Tällä kansiolla ei ole roskakoria: tiedostot poistetaan pysyvästi.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>&apos;%1&apos; ei ole kelvollinen kokonaisluku</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Not a valid drive letter</source>
        <translation>Virheellinen levyaseman kirjain</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1 (%2)</source>
        <comment>an error and the file it happened to</comment>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Cannot open file &quot;%1&quot;. %2</source>
        <translation>Tiedostoa &quot;%1&quot; ei voi avata. %2</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Cannot create file &quot;%1&quot;. %2</source>
        <translation>Tiedostoa &quot;%1&quot; ei voi luoda. %2</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>These files are larger than the undo history can keep, so this run cannot be undone.</source>
        <translation>Nämä tiedostot ovat suurempia kuin kumoamishistoriaan mahtuu, joten tätä ajoa ei voi kumota.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Cannot write the undo history &quot;%1&quot;. %2. This run cannot be undone from &quot;%3&quot; on.</source>
        <translation>Kumoamishistoriaa &quot;%1&quot; ei voi kirjoittaa. %2. Tätä ajoa ei voi kumota tiedostosta &quot;%3&quot; alkaen.</translation>
    </message>
    <message>
        <location line="-8"/>
        <source>The job file &quot;%1&quot; is broken at line %2</source>
        <translation>Työtiedosto ”%1” on rikki rivillä %2</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The job &quot;%2&quot; in &quot;%1&quot; was changed outside Vantor and is not used</source>
        <translation>Työtä ”%2” tiedostossa ”%1” on muutettu Vantorin ulkopuolella, eikä sitä käytetä</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Cannot create file &quot;%1&quot;. %2. Its original content is kept in &quot;%3&quot;.</source>
        <translation>Tiedostoa &quot;%1&quot; ei voi luoda. %2. Sen alkuperäinen sisältö on tallessa tiedostossa &quot;%3&quot;.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Unable to write to %1</source>
        <translation>Tiedostoon %1 ei voi kirjoittaa</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Unable to write to %1. Its previous content is kept in %2</source>
        <translation>Tiedostoon %1 ei voi kirjoittaa. Sen aiempi sisältö on tallessa tiedostossa %2</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Out of memory while processing file &quot;%1&quot;</source>
        <translation>Muisti loppui käsiteltäessä tiedostoa &quot;%1&quot;</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>List index out of bounds (%1)</source>
        <translation>Luettelon indeksi on alueen ulkopuolella (%1)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Cannot write the new text in the encoding of the text</source>
        <translation>Uutta tekstiä ei voi kirjoittaa tekstin merkistökoodauksella</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Cannot write the new text in the encoding of file &quot;%1&quot;</source>
        <translation>Uutta tekstiä ei voi kirjoittaa tiedoston &quot;%1&quot; merkistökoodauksella</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Fixed file info not available</source>
        <translation>Versiotietoja ei ole saatavilla</translation>
    </message>
    <message numerus="yes">
        <location line="+13"/>
        <source>... and %n more</source>
        <comment>more skipped or left-out paths than listed</comment>
        <translation>
            <numerusform>... ja %n muu</numerusform>
            <numerusform>... ja %n muuta</numerusform>
        </translation>
    </message>
    <message>
        <location line="+5"/>
        <source>The pattern &quot;%1&quot; is not valid at character %2: %3</source>
        <translation>Hahmo ”%1” on virheellinen merkin %2 kohdalla: %3</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The replacement &quot;%1&quot; refers to %2, a group the pattern does not have (character %3)</source>
        <translation>Korvaava teksti ”%1” viittaa ryhmään %2, jota hahmossa ei ole (merkki %3)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The file &quot;%1&quot; changed since the review; it was left as it was</source>
        <translation>Tiedosto ”%1” on muuttunut tarkastelun jälkeen; se jätettiin ennalleen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The pattern takes too many steps on a line of file &quot;%1&quot;; the file was left as it was</source>
        <translation>Hahmo vaatii liian monta askelta tiedoston ”%1” rivillä; tiedosto jätettiin ennalleen</translation>
    </message>
    <message>
        <location line="+54"/>
        <source>%1 KB</source>
        <translation>%1 kt</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>.</source>
        <comment>the decimal separator of sizes such as 1.6 GB</comment>
        <translation>,</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>%1 MB</source>
        <translation>%1 Mt</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 GB</source>
        <translation>%1 Gt</translation>
    </message>
    <message numerus="yes">
        <location line="+5"/>
        <source>%n files  (%1)</source>
        <comment>the summary line under a file list</comment>
        <translation>
            <numerusform>%n tiedosto  (%1)</numerusform>
            <numerusform>%n tiedostoa  (%1)</numerusform>
        </translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Reading the folder tree...</source>
        <comment>the summary line under a file list while its tree is read</comment>
        <translation>Kansiopuuta luetaan...</translation>
    </message>
    <message numerus="yes">
        <location line="+7"/>
        <source>%1 of %n files</source>
        <comment>progress of a run</comment>
        <translation>
            <numerusform>%1/%n tiedosto</numerusform>
            <numerusform>%1/%n tiedostoa</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+1"/>
        <source>%1 of %n files: %2</source>
        <comment>progress of a run; %2 is the file at hand</comment>
        <translation>
            <numerusform>%1/%n tiedosto: %2</numerusform>
            <numerusform>%1/%n tiedostoa: %2</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Options</name>
    <message>
        <location filename="../src/core/operations/Options.cpp" line="+396"/>
        <source>Find in Files</source>
        <translation>Etsi tiedostoista</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Case Insignificant</source>
        <translation>Kirjainkoolla ei väliä</translation>
    </message>
    <message>
        <location line="+161"/>
        <source>Search String</source>
        <translation>Hakuteksti</translation>
    </message>
    <message>
        <location line="-153"/>
        <source>Find in File Names</source>
        <translation>Etsi tiedostonimistä</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>File Name Group</source>
        <translation>Tiedostonimiryhmä</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>To name photograps of the same motif</source>
        <translation>Saman aiheen valokuvien nimeämiseen</translation>
    </message>
    <message>
        <location line="+144"/>
        <source>Group</source>
        <translation>Ryhmä</translation>
    </message>
    <message>
        <location line="-134"/>
        <source>Replace String</source>
        <translation>Korvaa teksti</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Replace Str in File Names</source>
        <translation>Korvaa nimissä</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>File Names LowerCase</source>
        <translation>Nimet pienaakkosin</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>File Names Lower Case</source>
        <translation>Tiedostonimet pienillä kirjaimilla</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>First Letter UpperCase</source>
        <translation>Alkukirjain isoksi</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Modified after Date</source>
        <translation>Muutettu päivän jälkeen</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Copy Selected Files</source>
        <translation>Kopioi valitut tiedostot</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Delete Selected Files</source>
        <translation>Poista valitut tiedostot</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Delete All Selected Files</source>
        <translation>Poista kaikki valitut tiedostot</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Print Names of Files</source>
        <translation>Tulosta tiedostonimet</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Line by Number</source>
        <translation>Rivi numeron mukaan</translation>
    </message>
    <message>
        <location line="+43"/>
        <source>Line Number</source>
        <translation>Rivinumero</translation>
    </message>
    <message>
        <location line="-35"/>
        <source>Number of Line</source>
        <translation>Rivin numero</translation>
    </message>
</context>
<context>
    <name>Preview</name>
    <message>
        <location filename="../src/gui/run/WindowRunObserver.cpp" line="+66"/>
        <source>Old name</source>
        <translation>Vanha nimi</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>New name</source>
        <translation>Uusi nimi</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>  (name taken: stays as it is)</source>
        <translation>  (nimi varattu: pysyy ennallaan)</translation>
    </message>
    <message numerus="yes">
        <location line="+18"/>
        <source>%n name changes</source>
        <translation>
            <numerusform>%n nimi muuttuu</numerusform>
            <numerusform>%n nimeä muuttuu</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+1"/>
        <source>%n names change</source>
        <translation>
            <numerusform>%n nimi muuttuu</numerusform>
            <numerusform>%n nimeä muuttuu</numerusform>
        </translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1:</source>
        <comment>a heading: %1 tells what the list holds</comment>
        <translation>%1:</translation>
    </message>
    <message numerus="yes">
        <location line="+1"/>
        <source>%1, %n stays (name taken):</source>
        <comment>%1: the names that change</comment>
        <translation>
            <numerusform>%1, %n pysyy (nimi varattu):</numerusform>
            <numerusform>%1, %n pysyy (nimi varattu):</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+1"/>
        <source>%1, %n stay (name taken):</source>
        <comment>%1: the names that change</comment>
        <translation>
            <numerusform>%1, %n pysyy (nimi varattu):</numerusform>
            <numerusform>%1, %n pysyy (nimi varattu):</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+5"/>
        <source>%n file:</source>
        <translation>
            <numerusform>%n tiedosto:</numerusform>
            <numerusform>%n tiedostoa:</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+1"/>
        <source>%n files:</source>
        <translation>
            <numerusform>%n tiedosto:</numerusform>
            <numerusform>%n tiedostoa:</numerusform>
        </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Name</source>
        <translation>Nimi</translation>
    </message>
</context>
<context>
    <name>QtPrintCanvas</name>
    <message>
        <location filename="../src/gui/windows/QtPrintCanvas.cpp" line="+53"/>
        <source>Printing could not start</source>
        <translation>Tulostusta ei voitu aloittaa</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Printing could not be finished</source>
        <translation>Tulostusta ei voitu saattaa loppuun</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Printing could not start a new page</source>
        <translation>Tulostus ei voinut aloittaa uutta sivua</translation>
    </message>
</context>
<context>
    <name>ReplaceDialog</name>
    <message>
        <location filename="../src/gui/windows/ReplaceDialog.cpp" line="+23"/>
        <location line="+3"/>
        <location line="+4"/>
        <source>Replace</source>
        <translation>Korvaa</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+4"/>
        <source>With</source>
        <translation>Millä</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Case insignificant</source>
        <translation>Kirjainkoolla ei väliä</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Whole word</source>
        <translation>Koko sana</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>A match may not touch a letter, digit or underscore on either side</source>
        <translation>Osuman kummallakaan puolella ei saa olla kirjainta, numeroa eikä alaviivaa</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Regular expression</source>
        <translation>Säännöllinen lauseke</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The old text is a regular expression; the new text takes its groups as $1, ${name}, and $$ for $</source>
        <translation>Vanha teksti on säännöllinen lauseke; uusi teksti ottaa sen ryhmät muodossa $1, ${name}, ja $$ tarkoittaa merkkiä $</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Review changes before writing</source>
        <translation>Tarkista muutokset ennen kirjoittamista</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Lists every change first; only the ticked ones are written</source>
        <translation>Luettelee ensin jokaisen muutoksen; vain valitut kirjoitetaan</translation>
    </message>
</context>
<context>
    <name>ResultTextArea</name>
    <message>
        <location filename="../src/gui/widgets/ResultTextAreaInput.cpp" line="+517"/>
        <source>&amp;Undo</source>
        <translation>&amp;Kumoa</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Redo</source>
        <translation>&amp;Tee uudelleen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Cu&amp;t</source>
        <translation>&amp;Leikkaa</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Copy</source>
        <translation>&amp;Kopioi</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Paste</source>
        <translation>L&amp;iitä</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Delete</source>
        <translation>Poista</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Select All</source>
        <translation>Valitse kaikki</translation>
    </message>
</context>
<context>
    <name>ResultViewer</name>
    <message>
        <location filename="../src/gui/windows/ResultViewer.cpp" line="+60"/>
        <source>&amp;Close</source>
        <translation>&amp;Sulje</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>&amp;Print</source>
        <translation>&amp;Tulosta</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>&amp;Save Results...</source>
        <translation>Tall&amp;enna tulokset...</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>&amp;Editor...</source>
        <translation>E&amp;ditori...</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>&amp;Open at Line</source>
        <translation>&amp;Avaa rivillä</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Show in &amp;Folder</source>
        <translation>Näytä ka&amp;nsiossa</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Results</source>
        <translation>Tulokset</translation>
    </message>
    <message>
        <location line="+192"/>
        <source>This line was not found in a file.</source>
        <translation>Tätä riviä ei löydetty mistään tiedostosta.</translation>
    </message>
    <message>
        <location line="+36"/>
        <source>Plain text (*.txt)</source>
        <translation>Pelkkä teksti (*.txt)</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>CSV: file, line, text (*.csv)</source>
        <translation>CSV: tiedosto, rivi, teksti (*.csv)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>JSON Lines (*.jsonl)</source>
        <translation>JSON Lines (*.jsonl)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Save Results</source>
        <translation>Tallenna tulokset</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 on jo olemassa.
Korvataanko se?</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Saved: %1</source>
        <translation>Tallennettu: %1</translation>
    </message>
</context>
<context>
    <name>ReviewModel</name>
    <message numerus="yes">
        <location filename="../src/gui/windows/ReviewWindow.cpp" line="+85"/>
        <source>%n occurrence(s)</source>
        <translation>
            <numerusform>%n osuma</numerusform>
            <numerusform>%n osumaa</numerusform>
        </translation>
    </message>
    <message>
        <location line="+52"/>
        <source>File / line</source>
        <translation>Tiedosto / rivi</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Now</source>
        <translation>Nyt</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>After the change</source>
        <translation>Muutoksen jälkeen</translation>
    </message>
</context>
<context>
    <name>ReviewWindow</name>
    <message>
        <location line="+54"/>
        <source>Review changes before writing</source>
        <translation>Tarkista muutokset ennen kirjoittamista</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Changes</source>
        <translation>Muutokset</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Select a&amp;ll</source>
        <translation>Valitse ka&amp;ikki</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Select &amp;none</source>
        <translation>Poista &amp;valinnat</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Apply</source>
        <translation>&amp;Toteuta</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Cancel</source>
        <translation>Peruuta</translation>
    </message>
    <message>
        <location line="+28"/>
        <source>%1 of %2 changes ticked</source>
        <translation>%1/%2 muutosta valittu</translation>
    </message>
</context>
<context>
    <name>ScopeDialog</name>
    <message>
        <location filename="../src/gui/windows/ScopeDialog.cpp" line="+15"/>
        <source>Scope</source>
        <translation>Laajuus</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Leave out &amp;folders</source>
        <translation>Jätä pois &amp;kansiot</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Names of folders not entered, separated by &quot;;&quot; (wildcards * and ?)</source>
        <translation>Kansioiden nimet, joihin ei mennä, erotettuina merkillä &quot;;&quot; (jokerit * ja ?)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Use &amp;ignore files (.gitignore, .ignore, .git/info/exclude)</source>
        <translation>Käytä &amp;ohitustiedostoja (.gitignore, .ignore, .git/info/exclude)</translation>
    </message>
</context>
<context>
    <name>SystemError</name>
    <message>
        <location filename="../src/gui/app/MessageText.cpp" line="-61"/>
        <source>No such file or directory</source>
        <translation>Tiedostoa tai kansiota ei ole</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Permission denied</source>
        <translation>Lupa evätty</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Operation not permitted</source>
        <translation>Toiminto ei ole sallittu</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>No space left on device</source>
        <translation>Laitteella ei ole tilaa</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Disk quota exceeded</source>
        <translation>Levykiintiö on ylitetty</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Read-only file system</source>
        <translation>Tiedostojärjestelmä on vain luettavissa</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>File exists</source>
        <translation>Tiedosto on jo olemassa</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Is a directory</source>
        <translation>On kansio</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Not a directory</source>
        <translation>Ei ole kansio</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Input/output error</source>
        <translation>Siirräntävirhe</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>File name too long</source>
        <translation>Tiedostonimi on liian pitkä</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Too many levels of symbolic links</source>
        <translation>Liian monta symbolisten linkkien tasoa</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Device or resource busy</source>
        <translation>Laite tai resurssi on varattu</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Text file busy</source>
        <translation>Ohjelmatiedosto on käytössä</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>File too large</source>
        <translation>Tiedosto on liian suuri</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Invalid argument</source>
        <translation>Virheellinen argumentti</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Too many open files</source>
        <translation>Liian monta avointa tiedostoa</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Cannot allocate memory</source>
        <translation>Muistia ei voi varata</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Directory not empty</source>
        <translation>Kansio ei ole tyhjä</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Stale file handle</source>
        <translation>Vanhentunut tiedostokahva</translation>
    </message>
</context>
<context>
    <name>Undo</name>
    <message>
        <location filename="../src/core/operations/Options.cpp" line="-67"/>
        <source>%1 name changed to lower case</source>
        <translation>%1 nimi muutettu pieniksi kirjaimiksi</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 names changed to lower case</source>
        <translation>%1 nimeä muutettu pieniksi kirjaimiksi</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>%1 name changed to first letter upper case</source>
        <translation>%1 nimi muutettu alkamaan isolla kirjaimella</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 names changed to first letter upper case</source>
        <translation>%1 nimeä muutettu alkamaan isolla kirjaimella</translation>
    </message>
    <message>
        <location line="-28"/>
        <source>%1 name changed by replacing text</source>
        <translation>%1 nimi muutettu tekstiä korvaamalla</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 names changed by replacing text</source>
        <translation>%1 nimeä muutettu tekstiä korvaamalla</translation>
    </message>
    <message>
        <location line="-28"/>
        <source>%1 file renamed into a group</source>
        <translation>%1 tiedosto nimetty ryhmään</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 files renamed into a group</source>
        <translation>%1 tiedostoa nimetty ryhmään</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>text replaced in %1 file</source>
        <translation>tekstiä korvattu %1 tiedostossa</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>text replaced in %1 files</source>
        <translation>tekstiä korvattu %1 tiedostossa</translation>
    </message>
    <message>
        <location line="+62"/>
        <source>%1 file copied</source>
        <translation>%1 tiedosto kopioitu</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>%1 files copied</source>
        <translation>%1 tiedostoa kopioitu</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>%1 file deleted</source>
        <translation>%1 tiedosto poistettu</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>%1 files deleted</source>
        <translation>%1 tiedostoa poistettu</translation>
    </message>
    <message>
        <location filename="../src/gui/mainwindow/UndoTexts.cpp" line="+34"/>
        <source>Undo: %1</source>
        <translation>Kumoa: %1</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Undone: %1</source>
        <translation>Kumottu: %1</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Nothing to undo</source>
        <translation>Ei mitään kumottavaa</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>changed since</source>
        <translation>muuttunut sen jälkeen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>name taken</source>
        <translation>nimi varattu</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>not found</source>
        <translation>ei löydy</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>deleted for good</source>
        <translation>poistettu pysyvästi</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>folder moved or gone</source>
        <translation>kansio siirretty tai poissa</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>previous content not kept</source>
        <translation>aiempaa sisältöä ei säilytetty</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Not undone: %1 (%2)</source>
        <translation>Ei kumottu: %1 (%2)</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>... and %1 more not undone</source>
        <comment>one file</comment>
        <translation>... ja %1 muu tiedosto jäi palauttamatta</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>... and %1 more not undone</source>
        <comment>more files</comment>
        <translation>... ja %1 muuta tiedostoa jäi palauttamatta</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Some changes of this run were not undone. The run stays in the undo history with the previous contents it keeps, so that Undo can try again.

Remove the run from the undo history now? Its kept contents are then deleted.</source>
        <translation>Joitakin tämän ajon muutoksia ei kumottu. Ajo jää kumoamishistoriaan säilyttämiensä aiempien sisältöjen kanssa, jotta kumoamista voi yrittää uudelleen.

Poistetaanko ajo nyt kumoamishistoriasta? Sen säilytetyt sisällöt poistetaan silloin.</translation>
    </message>
</context>
<context>
    <name>VantorApplication</name>
    <message>
        <location filename="../src/gui/app/VantorApplication.cpp" line="+64"/>
        <source>Out of memory</source>
        <translation>Muisti loppui</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Unknown error</source>
        <translation>Tuntematon virhe</translation>
    </message>
</context>
</TS>
