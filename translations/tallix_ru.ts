<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- The window speaks Russian from its sources; this catalogue holds only the texts of Qt's
     choosers that Qt's own Russian catalogue lacks, so that they come in one language. -->
<TS version="2.1" language="ru_RU" sourcelanguage="en_US">
<context>
    <name>QAbstractFileIconProvider</name>
    <message>
        <source>Folder</source>
        <translation>Папка</translation>
    </message>
    <message>
        <source>Drive</source>
        <translation>Диск</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Файл</translation>
    </message>
    <message>
        <source>%1 File</source>
        <translation>Файл %1</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Неизвестно</translation>
    </message>
</context>
</TS>
