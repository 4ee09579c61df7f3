<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru_RU">
<context>
    <name>GrGenServ</name>
    <message>
        <source>1.1125V</source>
        <translation>1.1125V</translation>
    </message>
    <message>
        <source>1.1500V</source>
        <translation>1.1500V</translation>
    </message>
    <message>
        <source>1.1750V</source>
        <translation>1.1750V</translation>
    </message>
    <message>
        <source>1.2000V</source>
        <translation>1.2000V</translation>
    </message>
    <message>
        <source>1.2250V</source>
        <translation>1.2250V</translation>
    </message>
    <message>
        <source>1.2500V</source>
        <translation>1.2500V</translation>
    </message>
    <message>
        <source>1.2750V</source>
        <translation>1.2750V</translation>
    </message>
</context>
<context>
    <name>service_block</name>
    <message>
        <source>Настройки ПО</source>
        <translation>Additional settings</translation>
    </message>
    <message>
        <source>Регистр №</source>
        <translation>Register#</translation>
    </message>
    <message>
        <source>Запись</source>
        <translation>Write</translation>
    </message>
    <message>
        <source>Чтение</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>Поиск</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>Режим чтения</source>
        <translation>Reading</translation>
    </message>
    <message>
        <source>По одному регистру</source>
        <translation>Separate registers</translation>
    </message>
    <message>
        <source>Блоками</source>
        <translation>Block</translation>
    </message>
    <message>
        <source>С автоинкрементом</source>
        <translation>Autoincrement</translation>
    </message>
    <message>
        <source>Зациклить чтение (сек)</source>
        <translation>Loop read (sec)</translation>
    </message>
    <message>
        <source>Режим записи</source>
        <translation>Writting</translation>
    </message>
    <message>
        <source>Только изменения</source>
        <translation>Changes only</translation>
    </message>
    <message>
        <source>Вычитка после записи</source>
        <translation>Interactive refresh</translation>
    </message>
    <message>
        <source>Задержка записи/чтения (мс)</source>
        <translation>Read/write pause (msec)</translation>
    </message>
    <message>
        <source>Комментировать файл</source>
        <translation>Add comments</translation>
    </message>
    <message>
        <source>Дописывать файл</source>
        <translation>Merge file</translation>
    </message>
    <message>
        <source>Проверять версию конфига</source>
        <translation>Check config version</translation>
    </message>
    <message>
        <source>Сохранять статусные регистры</source>
        <translation>Save status</translation>
    </message>
    <message>
        <source>Сохранять сервисные регистры</source>
        <translation>Save service</translation>
    </message>
    <message>
        <source>&lt;!DOCTYPE HTML PUBLIC &quot;-//W3C//DTD HTML 4.0//EN&quot; &quot;http://www.w3.org/TR/REC-html40/strict.dtd&quot;&gt;
&lt;html&gt;&lt;head&gt;&lt;meta name=&quot;qrichtext&quot; content=&quot;1&quot; /&gt;&lt;style type=&quot;text/css&quot;&gt;
p, li { white-space: pre-wrap; }
&lt;/style&gt;&lt;/head&gt;&lt;body style=&quot; font-family:'MS Shell Dlg 2'; font-size:8pt; font-weight:400; font-style:normal;&quot;&gt;
&lt;p style=&quot; margin-top:12px; margin-bottom:12px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;5 - не выбран интерфейс&lt;/p&gt;
&lt;p style=&quot; margin-top:12px; margin-bottom:12px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;6 - не удалось подключиться к устройству через libusb&lt;/p&gt;
&lt;p style=&quot; margin-top:12px; margin-bottom:12px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;7 - не существующий интерфейс (недостижимо)&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;!DOCTYPE HTML PUBLIC &quot;-//W3C//DTD HTML 4.0//EN&quot; &quot;http://www.w3.org/TR/REC-html40/strict.dtd&quot;&gt;
&lt;html&gt;&lt;head&gt;&lt;meta name=&quot;qrichtext&quot; content=&quot;1&quot; /&gt;&lt;style type=&quot;text/css&quot;&gt;
p, li { white-space: pre-wrap; }
&lt;/style&gt;&lt;/head&gt;&lt;body style=&quot; font-family:'MS Shell Dlg 2'; font-size:8pt; font-weight:400; font-style:normal;&quot;&gt;
&lt;p style=&quot; margin-top:12px; margin-bottom:12px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;5 - interface not defined&lt;/p&gt;
&lt;p style=&quot; margin-top:12px; margin-bottom:12px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;6 - can not connect using libusb&lt;/p&gt;
&lt;p style=&quot; margin-top:12px; margin-bottom:12px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;7 - imposible intefase (unreachable)&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
</context>
<context>
    <name>MainClass</name>
    <message>
        <source>Сброс ПО</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>Загрузить дефолт (F5)</source>
        <translation>Load default.hex (F5)</translation>
    </message>
    <message>
        <source>ПО -&gt; Файл</source>
        <translation>GUI -&gt; File</translation>
    </message>
    <message>
        <source>ПО -&gt; Файл (F6)</source>
        <translation>Save GUI to File (F6)</translation>
    </message>
    <message>
        <source>Файл -&gt; ПО</source>
        <translation>File -&gt;GUI</translation>
    </message>
    <message>
        <source>Файл -&gt; ПО (F7)</source>
        <translation>Load file into GUI</translation>
    </message>
    <message>
        <source>Файл -&gt; ИС</source>
        <translation>Write file directly to IC</translation>
    </message>
    <message>
        <source>Файл -&gt; ИС (F9)</source>
        <translation>Write file directly to IC</translation>
    </message>
    <message>
        <source>ПО -&gt; ИС</source>
        <translation>GUI -&gt; IC</translation>
    </message>
    <message>
        <source>ПО -&gt; ИС (F10)</source>
        <translation>Write GUI state to IC (F10)</translation>
    </message>
    <message>
        <source>ИС -&gt; ПО</source>
        <translation>IC -&gt; GUI</translation>
    </message>
    <message>
        <source>ИС -&gt; ПО (F11)</source>
        <translation>Read IC state to GUI (F11)</translation>
    </message>
    <message>
        <source>Настройки ПО</source>
        <translation>Service settings</translation>
    </message>
    <message>
        <source>Map files (*.hex)</source>
        <translation>Map files (*.hex)</translation>
    </message>
    <message>
        <source>Open .hex</source>
        <translation>Open .hex</translation>
    </message>
    <message>
        <source>Open file</source>
        <translation>Open file</translation>
    </message>
</context>
<context>
    <name>mapshow</name>
    <message>
        <source>Карта регистров</source>
        <translation>Regmap</translation>
    </message>
    <message>
        <source>Колонки</source>
        <translation>Column</translation>
    </message>
    <message>
        <source>Шрифт</source>
        <translation>Size</translation>
    </message>
</context>
<context>
    <name>clerk</name>
    <message>
        <source>Отсутствует карта регистров</source>
        <translation>Regmap not defined</translation>
    </message>
    <message>
        <source>Неожиданная команда</source>
        <translation>Unexpected error</translation>
    </message>
    <message>
        <source>Interrupted</source>
        <translation>Interrupted</translation>
    </message>
    <message>
        <source>Interface error 5 </source>
        <translation>Interface error 5 </translation>
    </message>
    <message>
        <source>Недокументированная 
комбинация флагов</source>
        <translation>Unexpected command</translation>
    </message>
    <message>
        <source>.hex file is not available</source>
        <translation>&quot;.hex&quot; file is not available</translation>
    </message>
    <message>
        <source>RegMap name is incorrect
or not exist</source>
        <translation>RegMap name is incorrect
or not exist</translation>
    </message>
    <message>
        <source>Имя карты не задано</source>
        <translation>Regmap do not exist</translation>
    </message>
    <message>
        <source>Write block error</source>
        <translation>Write block error</translation>
    </message>
    <message>
        <source>Write register error</source>
        <translation>Write register error</translation>
    </message>
    <message>
        <source>WINUSB: USB interface error </source>
        <translation>WINUSB: USB interface error </translation>
    </message>
</context>
</TS>
