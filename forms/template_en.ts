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
</TS>
