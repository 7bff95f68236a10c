<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>QObject</name>
    <message>
        <source>sysLog</source>
        <translation>系统日志</translation>
    </message>
    <message>
        <source>operatorLog</source>
        <translation>操作日志</translation>
    </message>
</context>
</TS>
