<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>CTitleBar</name>
    <message>
        <source>Setting</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Skin</source>
        <translation>皮肤</translation>
    </message>
    <message>
        <source>Menu</source>
        <translation>菜单</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>最小化</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>最大化</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>还原</translation>
    </message>
</context>
<context>
    <name>MainMenu</name>
    <message>
        <source>Change Skin</source>
        <translation>更换皮肤</translation>
    </message>
    <message>
        <source>About Us</source>
        <translation>关于我们</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>退出登录</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>帮助</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>注销</translation>
    </message>
    <message>
        <source>The manual %1 cannot be found.</source>
        <translation>找不到使用手册 %1。</translation>
    </message>
    <message>
        <source>No viewer could open the manual %1.</source>
        <translation>没有可以打开使用手册 %1 的查看程序。</translation>
    </message>
</context>
<context>
    <name>QAboutDialog</name>
    <message>
        <source>QAboutDialog</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>版本</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>日期</translation>
    </message>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Velmora is running.</source>
        <translation>Velmora 已在运行。</translation>
    </message>
    <message>
        <source>The imported configuration could not be put in place:</source>
        <translation>导入的配置无法生效：</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Reboot to change the skin?</source>
        <translation>需要重启程序才能更换皮肤，是否重启？</translation>
    </message>
    <message>
        <source>No.</source>
        <translation>序号</translation>
    </message>
    <message>
        <source>Velmora finds no folder for its data: no home folder is known, and this user has no private runtime folder (XDG_RUNTIME_DIR) to use in its place.</source>
        <translation>Velmora 找不到存放数据的文件夹：未知用户主目录，且该用户没有可替代使用的私有运行时文件夹（XDG_RUNTIME_DIR）。</translation>
    </message>
    <message>
        <source>Velmora cannot create its data folder %1, and this user has no private runtime folder (XDG_RUNTIME_DIR) to use in its place.</source>
        <translation>Velmora 无法创建数据文件夹 %1，且该用户没有可替代使用的私有运行时文件夹（XDG_RUNTIME_DIR）。</translation>
    </message>
    <message>
        <source>Velmora cannot create its data folder %1. This run keeps its settings, operators and log in %2, which lasts only until this user logs out.</source>
        <translation>Velmora 无法创建数据文件夹 %1。本次运行的设置、操作员和日志保存在 %2 中，该用户注销后即被清除。</translation>
    </message>
    <message>
        <source>Velmora cannot take its lock file %1 (%2), so it cannot tell whether it is already running.</source>
        <translation>Velmora 无法获取锁文件 %1（%2），因此无法判断程序是否已在运行。</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>信息</translation>
    </message>
</context>
<context>
    <name>QSystemConfig</name>
    <message>
        <source>SystemConfig</source>
        <translation>系统设置</translation>
    </message>
    <message>
        <source>Log</source>
        <translation>日志</translation>
    </message>
    <message>
        <source>Backup</source>
        <translation>备份</translation>
    </message>
    <message>
        <source>LogTime</source>
        <translation>日志时间</translation>
    </message>
    <message>
        <source>User</source>
        <translation>用户</translation>
    </message>
    <message>
        <source>LogType</source>
        <translation>日志类型</translation>
    </message>
    <message>
        <source>LogContent</source>
        <translation>日志内容</translation>
    </message>
    <message>
        <source>AllType</source>
        <translation>全部类型</translation>
    </message>
    <message>
        <source>SystemType</source>
        <translation>系统日志</translation>
    </message>
    <message>
        <source>OperatorType</source>
        <translation>操作日志</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>时间</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>查询</translation>
    </message>
    <message>
        <source>SearchTotal</source>
        <translation>查询总数</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>query log fail</source>
        <translation>查询日志失败</translation>
    </message>
    <message>
        <source>SearchTotal%1</source>
        <translation>查询总数：%1</translation>
    </message>
    <message>
        <source>ImportConfig</source>
        <translation>导入配置</translation>
    </message>
    <message>
        <source>ExportConfig</source>
        <translation>导出配置</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>打开文件</translation>
    </message>
    <message>
        <source>data File(*.velmoradata)</source>
        <translation>数据文件(*.velmoradata)</translation>
    </message>
    <message>
        <source>Export failed</source>
        <translation>导出失败</translation>
    </message>
    <message>
        <source>Export success</source>
        <translation>导出成功</translation>
    </message>
    <message>
        <source>Backup ExportConfig[Export%1]</source>
        <translation>备份 导出配置[导出%1]</translation>
    </message>
    <message>
        <source>data File (*.velmoradata)</source>
        <translation>数据文件 (*.velmoradata)</translation>
    </message>
    <message>
        <source>Import failed</source>
        <translation>导入失败</translation>
    </message>
    <message>
        <source>Import success,reboot effect</source>
        <translation>导入成功，重启后生效</translation>
    </message>
    <message>
        <source>Backup ImportConfig[Import%1]</source>
        <translation>备份 导入配置[导入%1]</translation>
    </message>
</context>
<context>
    <name>SkinWidget</name>
    <message>
        <source>white</source>
        <translation>白色</translation>
    </message>
    <message>
        <source>black</source>
        <translation>黑色</translation>
    </message>
</context>
</TS>
