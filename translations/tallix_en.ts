<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru_RU">
<context>
    <name>tallix</name>
    <message>
        <source>Сохранить диаграмму...</source>
        <translation>Save chart...</translation>
    </message>
    <message>
        <source>Файл</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Открыть файл</source>
        <translation>Open file</translation>
    </message>
    <message>
        <source>Открыть папку</source>
        <translation>Open folder</translation>
    </message>
    <message>
        <source>Недавние</source>
        <translation>Recent</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Выход</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Опции</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Кодировка</source>
        <translation>Code page</translation>
    </message>
    <message>
        <source>Автоопределение</source>
        <translation>Detect</translation>
    </message>
    <message>
        <source>Помощь</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>О программе</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Русские буквы</source>
        <translation>Russian letters</translation>
    </message>
    <message>
        <source>Английские буквы</source>
        <translation>English letters</translation>
    </message>
    <message>
        <source>Знаки и цифры</source>
        <translation>Signs and digits</translation>
    </message>
    <message>
        <source>Не хватило памяти: действие прервано.</source>
        <translation>Out of memory: the action was stopped.</translation>
    </message>
    <message>
        <source>Буква</source>
        <translation>Letter</translation>
    </message>
    <message>
        <source>Знак</source>
        <translation>Sign</translation>
    </message>
    <message>
        <source>Количество</source>
        <translation>Count</translation>
    </message>
    <message>
        <source>Время-&gt; %1c.   Букв-&gt; %2</source>
        <translation>Time-&gt; %1s.   Characters-&gt; %2</translation>
    </message>
    <message>
        <source>Не удалось прочитать папку %1:</source>
        <translation>Could not read the folder %1:</translation>
    </message>
    <message>
        <source>Не удалось прочитать файл %1:</source>
        <translation>Could not read the file %1:</translation>
    </message>
    <message>
        <source>… и ещё %1.</source>
        <translation>… and %1 more.</translation>
    </message>
    <message>
        <source>Не посчитаны файлы: %1 из %2.</source>
        <translation>Files not counted: %1 of %2.</translation>
    </message>
    <message>
        <source>Изменились во время чтения (посчитаны до длины при открытии): %1 из %2.</source>
        <translation>Changed while read (counted up to their length when opened): %1 of %2.</translation>
    </message>
    <message>
        <source>определена</source>
        <translation>detected</translation>
    </message>
    <message>
        <source>выбрана в меню</source>
        <translation>chosen in the menu</translation>
    </message>
    <message>
        <source>Файл прочитан в кодировке %1 (%2).</source>
        <translation>The file was read as %1 (%2).</translation>
    </message>
    <message>
        <source>Прочитано файлов: %1 (%2), кодировка %3.</source>
        <translation>Files read: %1 (%2), code page %3.</translation>
    </message>
    <message>
        <source> Кодировка определена неуверенно.</source>
        <translation> The detection was uncertain.</translation>
    </message>
    <message>
        <source> Определены неуверенно: %1.</source>
        <translation> Uncertain detections: %1.</translation>
    </message>
    <message>
        <source>Пожалуйста откройте какой-нибудь файл</source>
        <translation>Please open a file</translation>
    </message>
    <message>
        <source>Предупреждение!!!!</source>
        <translation>Warning!!!!</translation>
    </message>
    <message>
        <source>Программа работает!!!</source>
        <translation>Counting!!!</translation>
    </message>
    <message>
        <source>Открыт </source>
        <translation>Opened </translation>
    </message>
    <message>
        <source>Начать</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Папка </source>
        <translation>Folder </translation>
    </message>
    <message>
        <source>Жми сюда!!!</source>
        <translation>Press here!!!</translation>
    </message>
    <message>
        <source>Сохранить диаграмму</source>
        <translation>Save chart</translation>
    </message>
    <message>
        <source>Не удалось сохранить диаграмму в файл %1:</source>
        <translation>Could not save the chart to the file %1:</translation>
    </message>
    <message>
        <source>Рисунок PNG (*.png)</source>
        <translation>PNG image (*.png)</translation>
    </message>
    <message>
        <source>Рисунок SVG (*.svg)</source>
        <translation>SVG image (*.svg)</translation>
    </message>
    <message>
        <source>Накатала команда Tallix</source>
        <translation>Written by the Tallix team</translation>
    </message>
    <message>
        <source>Пишите письма на %1</source>
        <translation>Write to %1</translation>
    </message>
    <message>
        <source>Открыт только первый из путей. Не открыты:</source>
        <translation>Only the first of the paths was opened. Not opened:</translation>
    </message>
    <message>
        <source>Текстовые файлы|*.txt|Все файлы (*.*)|*.*|</source>
        <translation>Text files|*.txt|All files (*.*)|*.*|</translation>
    </message>
    <message>
        <source>Выберите папку в которой находять текстовые файлы</source>
        <translation>Choose the folder that holds the text files</translation>
    </message>
    <message>
        <source>Сохранять пока нечего: сначала откройте файл или папку и выполните расчёт.</source>
        <translation>Nothing to save yet: first open a file or a folder and count it.</translation>
    </message>
    <message>
        <source>Не удалось сохранить файл %1:</source>
        <translation>Could not save the file %1:</translation>
    </message>
    <message>
        <source> Файл статистики (*.log)|*.log|Все файла (*.*)|*.*|</source>
        <translation> Statistics file (*.log)|*.log|All files (*.*)|*.*|</translation>
    </message>
    <message>
        <source>%1 не найден: путь убран из списка недавних.</source>
        <translation>%1 was not found: it is taken off the recent list.</translation>
    </message>
    <message>
        <source>Файл %1 уже существует.
Заменить его?</source>
        <translation>The file %1 exists already.
Replace it?</translation>
    </message>
    <message>
        <source>Считать сочетания букв</source>
        <translation>Count letter pairs and triples</translation>
    </message>
    <message>
        <source>Сохранить карту...</source>
        <translation>Save map...</translation>
    </message>
    <message>
        <source>Не удалось сохранить карту в файл %1:</source>
        <translation>Could not save the map to the file %1:</translation>
    </message>
    <message>
        <source>Сохранить карту</source>
        <translation>Save map</translation>
    </message>
</context>
<context>
    <name>tallix::ChartPage</name>
    <message>
        <source>Русские буквы</source>
        <translation>Russian letters</translation>
    </message>
    <message>
        <source>Английские буквы</source>
        <translation>English letters</translation>
    </message>
    <message>
        <source>По алфавиту</source>
        <translation>Alphabetical</translation>
    </message>
    <message>
        <source>По доле</source>
        <translation>By share</translation>
    </message>
    <message>
        <source>Текст</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Норма</source>
        <translation>Norm</translation>
    </message>
    <message>
        <source>Хи-квадрат: насколько счёт букв текста расходится с нормой (0 — совпадает).
Расстояние: какую долю букв пришлось бы заменить, чтобы доли совпали с нормой.
Индекс совпадений: вероятность, что две случайные буквы текста одинаковы;
шифр простой замены его сохраняет, текст другого языка — нет.</source>
        <translation>Chi-square: how far the text&apos;s letter counts are from the norm (0 is a match).
Distance: the share of letters that would have to change for the shares to match the norm.
Index of coincidence: the chance that two letters picked from the text are the same;
a substitution cipher keeps it, a text of another language does not.</translation>
    </message>
    <message>
        <source>%1: %2 — %3 %</source>
        <translation>%1: %2 — %3 %</translation>
    </message>
    <message>
        <source>%1: %2 — %3 % (норма %4 %)</source>
        <translation>%1: %2 — %3 % (norm %4 %)</translation>
    </message>
    <message>
        <source>Русских букв в тексте нет</source>
        <translation>No Russian letters in the text</translation>
    </message>
    <message>
        <source>Английских букв в тексте нет</source>
        <translation>No English letters in the text</translation>
    </message>
    <message>
        <source>Хи-квадрат %1 (%2 ст. свободы), расстояние %3 %, индекс совпадений %4 (у нормы %5)</source>
        <translation>Chi-square %1 (%2 degrees of freedom), distance %3 %, index of coincidence %4 (norm %5)</translation>
    </message>
    <message>
        <source>Нормы для сравнения нет</source>
        <translation>No norm to compare with</translation>
    </message>
    <message>
        <source>Диаграмма</source>
        <translation>Chart</translation>
    </message>
</context>
<context>
    <name>tallix::MainWindow</name>
    <message>
        <source>Общая статистика</source>
        <translation>Statistics</translation>
    </message>
    <message>
        <source>Детали</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>Диаграмма</source>
        <translation>Chart</translation>
    </message>
    <message>
        <source>Рассчёт</source>
        <translation>Count</translation>
    </message>
    <message>
        <source>Проект уже запущен!</source>
        <translation>The program is already running!</translation>
    </message>
    <message>
        <source>в норме нет букв этого языка</source>
        <translation>the norm has no letters of this language</translation>
    </message>
    <message>
        <source>Норма не прочитана: %1</source>
        <translation>Norm not read: %1</translation>
    </message>
    <message>
        <source>Открыть можно только файл или папку этого компьютера.</source>
        <translation>Only a file or a folder of this computer can be opened.</translation>
    </message>
    <message>
        <source>Сочетания</source>
        <translation>Letter pairs</translation>
    </message>
</context>
<context>
    <name>tallix::NgramPage</name>
    <message>
        <source>Русские буквы</source>
        <translation>Russian letters</translation>
    </message>
    <message>
        <source>Английские буквы</source>
        <translation>English letters</translation>
    </message>
    <message>
        <source>Тройка</source>
        <translation>Triple</translation>
    </message>
    <message>
        <source>Число</source>
        <translation>Count</translation>
    </message>
    <message>
        <source>Доля, %</source>
        <translation>Share, %</translation>
    </message>
    <message>
        <source>Сочетания не считались: отметьте «%1» в меню «Опции» и запустите подсчёт</source>
        <translation>Pairs were not counted: check “%1” in the “Options” menu and start the count</translation>
    </message>
    <message>
        <source>Сочетаний этих букв нет</source>
        <translation>No pairs of these letters</translation>
    </message>
    <message>
        <source>Строка: первая буква, столбец: вторая</source>
        <translation>Row: first letter, column: second</translation>
    </message>
    <message>
        <source>Сочетания</source>
        <translation>Letter pairs</translation>
    </message>
</context>
</TS>
