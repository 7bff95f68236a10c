<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>QObject</name>
    <message>
        <source>The operator credential file %1 cannot be used (%2). No operator can log in until it is restored from a backup, or removed to set up the first operator anew.</source>
        <translation>操作员凭据文件 %1 无法使用（%2）。在从备份恢复该文件，或删除它以重新设置第一个操作员之前，任何操作员都无法登录。</translation>
    </message>
    <message>
        <source>not a list of operators</source>
        <translation>不是操作员列表</translation>
    </message>
    <message>
        <source>unknown format version</source>
        <translation>未知的格式版本</translation>
    </message>
    <message>
        <source>no operator in it</source>
        <translation>其中没有操作员</translation>
    </message>
    <message>
        <source>a damaged operator entry</source>
        <translation>有损坏的操作员条目</translation>
    </message>
    <message>
        <source>an operator entry of unusable cost</source>
        <translation>有哈希强度不可用的操作员条目</translation>
    </message>
    <message>
        <source>Enter an operator name.</source>
        <translation>请输入操作员名称。</translation>
    </message>
    <message>
        <source>The operator name must have at most %1 characters and no leading or trailing blanks.</source>
        <translation>操作员名称最多 %1 个字符，且首尾不能有空格。</translation>
    </message>
    <message>
        <source>The password must have at least %1 characters.</source>
        <translation>密码至少需要 %1 个字符。</translation>
    </message>
    <message>
        <source>The operator credential file %1 is damaged and is left as it is.</source>
        <translation>操作员凭据文件 %1 已损坏，保持原样未作改动。</translation>
    </message>
    <message>
        <source>The operator credential file %1</source>
        <translation>操作员凭据文件 %1</translation>
    </message>
    <message>
        <source>No operator can log in until it can be read again: try again later.</source>
        <translation>在能再次读取该文件之前，任何操作员都无法登录：请稍后再试。</translation>
    </message>
    <message>
        <source>The operator credential file %1 could not be read and is left as it is.</source>
        <translation>操作员凭据文件 %1 无法读取，保持原样未作改动。</translation>
    </message>
    <message>
        <source>No random salt could be made.</source>
        <translation>无法生成随机盐值。</translation>
    </message>
    <message>
        <source>The password could not be hashed.</source>
        <translation>无法计算密码哈希。</translation>
    </message>
    <message>
        <source>The folder %1 could not be created.</source>
        <translation>无法创建文件夹 %1。</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>信息</translation>
    </message>
    <message>
        <source>The password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>the file is empty</source>
        <translation>文件为空</translation>
    </message>
</context>
<context>
    <name>portalon::LoginDialog</name>
    <message>
        <source>Set the operator password</source>
        <translation>设置操作员密码</translation>
    </message>
    <message>
        <source>Log in again</source>
        <translation>重新登录</translation>
    </message>
    <message>
        <source>Log in</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>No operator has been set up yet. Choose the operator name and password that will be asked for at every login.</source>
        <translation>尚未设置操作员。请设定每次登录时需要输入的操作员名称和密码。</translation>
    </message>
    <message>
        <source>Operator</source>
        <translation>操作员</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>Confirm password</source>
        <translation>确认密码</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>The two passwords differ.</source>
        <translation>两次输入的密码不一致。</translation>
    </message>
    <message>
        <source>Wrong operator name or password.</source>
        <translation>操作员名称或密码错误。</translation>
    </message>
</context>
</TS>
