<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>QArchivum</name>
    <message>
        <source>%1: expected an object</source>
        <translation>%1：应为对象</translation>
    </message>
    <message>
        <source>%1: expected a list</source>
        <translation>%1：应为列表</translation>
    </message>
    <message>
        <source>%1: more than %2 entries</source>
        <translation>%1：超过 %2 项</translation>
    </message>
    <message>
        <source>%1: expected an integer from %2 to %3</source>
        <translation>%1：应为 %2 到 %3 之间的整数</translation>
    </message>
    <message>
        <source>%1: expected a list of texts</source>
        <translation>%1：应为文本列表</translation>
    </message>
    <message>
        <source>%1: the rectangle reaches past 16384 pixels</source>
        <translation>%1：矩形超出 16384 像素</translation>
    </message>
    <message>
        <source>%1: not valid JSON (at byte %2)</source>
        <translation>%1：不是有效的 JSON（第 %2 字节处）</translation>
    </message>
    <message>
        <source>%1: no such file</source>
        <translation>%1：文件不存在</translation>
    </message>
    <message>
        <source>%1: not a regular file</source>
        <translation>%1：不是普通文件</translation>
    </message>
    <message>
        <source>%1: larger than %2 bytes</source>
        <translation>%1：大于 %2 字节</translation>
    </message>
    <message>
        <source>%1: cannot be read</source>
        <translation>%1：无法读取</translation>
    </message>
</context>
</TS>
