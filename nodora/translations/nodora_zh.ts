<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>CAutoSearchOnlineDev</name>
    <message>
        <source>Device Network Section: </source>
        <translation>设备网段：</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>%1 found, all already in the list</source>
        <translation>找到 %1 台设备，均已在设备列表中</translation>
    </message>
    <message>
        <source>%1 more found already in the list</source>
        <translation>另有 %1 台设备已在设备列表中</translation>
    </message>
    <message>
        <source>Search Device Number:</source>
        <translation>搜索到的设备数：</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Auto Search</source>
        <translation>自动搜索</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>IP name can not be empty!</source>
        <translation>IP 地址不能为空！</translation>
    </message>
    <message>
        <source>Invalid IP address!</source>
        <translation>IP 地址无效！</translation>
    </message>
    <message>
        <source>First 3 Bytes is different!</source>
        <translation>起止 IP 地址的前三段必须相同！</translation>
    </message>
    <message>
        <source>Start IP address is beyond the end IP address!</source>
        <translation>起始 IP 地址大于结束 IP 地址！</translation>
    </message>
    <message>
        <source>No device is selected!</source>
        <translation>未选择设备！</translation>
    </message>
    <message>
        <source>add device%1success[search add]</source>
        <translation>添加设备%1成功[搜索添加]</translation>
    </message>
    <message>
        <source>Device count is more than %1!</source>
        <translation>设备数量超过 %1 台！</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <source>Device Type</source>
        <translation>设备类型</translation>
    </message>
    <message>
        <source>MAC Address</source>
        <translation>MAC 地址</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>端口</translation>
    </message>
</context>
<context>
    <name>CDevMgrWidget</name>
    <message>
        <source>Export the device list</source>
        <translation>导出设备列表</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>在线</translation>
    </message>
    <message>
        <source>N/A</source>
        <translation>无</translation>
    </message>
    <message>
        <source>Are you sure to delete the device?</source>
        <translation>确定删除该设备吗？</translation>
    </message>
    <message>
        <source>delete device%1success[list]</source>
        <translation>删除设备%1成功[列表]</translation>
    </message>
    <message>
        <source>logout device%1 success</source>
        <translation>登出设备%1成功</translation>
    </message>
    <message>
        <source>logout device%1 fail</source>
        <translation>登出设备%1失败</translation>
    </message>
    <message>
        <source>logout device fail</source>
        <translation>登出设备失败</translation>
    </message>
    <message>
        <source>login device%1 fail</source>
        <translation>登录设备%1失败</translation>
    </message>
    <message>
        <source>Login device fail</source>
        <translation>登录设备失败</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>离线</translation>
    </message>
    <message>
        <source>find list row fail</source>
        <translation>未找到设备所在行</translation>
    </message>
    <message>
        <source>delete device%1success[chart]</source>
        <translation>删除设备%1成功[卡片]</translation>
    </message>
    <message>
        <source>delete device%1[deletes]</source>
        <translation>删除设备%1[批量删除]</translation>
    </message>
    <message>
        <source>IPC</source>
        <translation>IPC</translation>
    </message>
    <message>
        <source>DVR</source>
        <translation>DVR</translation>
    </message>
    <message>
        <source>NVR</source>
        <translation>NVR</translation>
    </message>
    <message>
        <source>KESTRA</source>
        <translation>KESTRA</translation>
    </message>
    <message>
        <source>PC-NVR</source>
        <translation>PC-NVR</translation>
    </message>
    <message>
        <source>NVS</source>
        <translation>NVS</translation>
    </message>
    <message>
        <source>ATM</source>
        <translation>ATM</translation>
    </message>
    <message>
        <source>ITC</source>
        <translation>ITC</translation>
    </message>
    <message>
        <source>PALLIX</source>
        <translation>PALLIX</translation>
    </message>
    <message>
        <source>TPC</source>
        <translation>TPC</translation>
    </message>
    <message>
        <source>NVD</source>
        <translation>NVD</translation>
    </message>
    <message>
        <source>Matrix</source>
        <translation>矩阵</translation>
    </message>
    <message>
        <source>BIGSCREEN</source>
        <translation>大屏</translation>
    </message>
    <message>
        <source>Intell</source>
        <translation>智能</translation>
    </message>
    <message>
        <source>KVM</source>
        <translation>KVM</translation>
    </message>
    <message>
        <source>Tessaro</source>
        <translation>Tessaro</translation>
    </message>
    <message>
        <source>Nimbra</source>
        <translation>Nimbra</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>Manual Logout</source>
        <translation>手动登出</translation>
    </message>
    <message>
        <source>Manual Login</source>
        <translation>手动登录</translation>
    </message>
    <message>
        <source>Local</source>
        <translation>本机</translation>
    </message>
    <message>
        <source>Modify</source>
        <translation>修改</translation>
    </message>
    <message>
        <source>Link To Devcfg</source>
        <translation>设备配置</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>login device%1 success</source>
        <translation>登录设备%1成功</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Delete device %1 failed!</source>
        <translation>删除设备%1失败！</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>打开文件</translation>
    </message>
    <message>
        <source>Encrypted device list (*.velmoradevices)</source>
        <translation>加密的设备列表 (*.velmoradevices)</translation>
    </message>
    <message>
        <source>Encrypt file fail</source>
        <translation>文件加密失败</translation>
    </message>
    <message>
        <source>save file fail</source>
        <translation>保存文件失败</translation>
    </message>
    <message>
        <source>export file success</source>
        <translation>导出文件成功</translation>
    </message>
    <message>
        <source>export device config[%1]</source>
        <translation>导出设备配置[%1]</translation>
    </message>
    <message>
        <source>Encrypted device list (*.velmoradevices *.xml)</source>
        <translation>加密的设备列表 (*.velmoradevices *.xml)</translation>
    </message>
    <message>
        <source>Decrypt file fail</source>
        <translation>文件解密失败</translation>
    </message>
    <message>
        <source>import device config[%1]</source>
        <translation>导入设备配置[%1]</translation>
    </message>
    <message>
        <source>Device count is more than %1!</source>
        <translation>设备数量超过 %1 台！</translation>
    </message>
    <message>
        <source>add device%1[adds]</source>
        <translation>添加设备%1[批量添加]</translation>
    </message>
    <message>
        <source>import file success, devices added: %1</source>
        <translation>导入文件成功，添加了 %1 台设备</translation>
    </message>
    <message>
        <source>device Ip:%1,port:%2 disconnnect</source>
        <translation>设备 IP：%1，端口：%2 断开连接</translation>
    </message>
    <message>
        <source>device Ip:%1,port:%2 resconnnect</source>
        <translation>设备 IP：%1，端口：%2 重新连接</translation>
    </message>
    <message>
        <source>The device file could not be read and was moved to %1</source>
        <translation>设备文件无法读取，已移至 %1</translation>
    </message>
    <message>
        <source>The device file %1</source>
        <translation>设备文件 %1</translation>
    </message>
    <message>
        <source>Its devices are not listed; start Velmora again to list them.</source>
        <translation>其中的设备未列出；请重新启动 Velmora 以列出它们。</translation>
    </message>
    <message>
        <source>No device is selected!</source>
        <translation>未选择设备！</translation>
    </message>
    <message>
        <source>Are you sure to delete these devices?</source>
        <translation>确定删除这些设备吗？</translation>
    </message>
    <message>
        <source>no the device</source>
        <translation>设备不存在</translation>
    </message>
    <message>
        <source>CDevMgrWidget</source>
        <translation>设备管理</translation>
    </message>
    <message>
        <source>All Device</source>
        <translation>全部设备</translation>
    </message>
    <message>
        <source>Encode Device</source>
        <translation>编码设备</translation>
    </message>
    <message>
        <source>Wall Device</source>
        <translation>上墙设备</translation>
    </message>
    <message>
        <source>Intell Device</source>
        <translation>智能设备</translation>
    </message>
    <message>
        <source>KVM Device</source>
        <translation>KVM 设备</translation>
    </message>
    <message>
        <source>Plat</source>
        <translation>平台</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>导入</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>导出</translation>
    </message>
    <message>
        <source>All Devices:</source>
        <translation>全部设备：</translation>
    </message>
    <message>
        <source>Online Device:</source>
        <translation>在线设备：</translation>
    </message>
    <message>
        <source>Offline Device:</source>
        <translation>离线设备：</translation>
    </message>
    <message>
        <source>跳至</source>
        <translation>跳至</translation>
    </message>
    <message>
        <source>页</source>
        <translation>页</translation>
    </message>
    <message>
        <source>VTO</source>
        <translation>VTO</translation>
    </message>
    <message>
        <source>Supervisor</source>
        <translation>管理主机</translation>
    </message>
    <message>
        <source>Access Controller</source>
        <translation>门禁控制器</translation>
    </message>
    <message>
        <source>AlarmHost</source>
        <translation>报警主机</translation>
    </message>
    <message>
        <source>Attendance Device</source>
        <translation>考勤设备</translation>
    </message>
    <message>
        <source>Intelligence</source>
        <translation>智能设备</translation>
    </message>
    <message>
        <source>username or password is error</source>
        <translation>用户名或密码错误</translation>
    </message>
    <message>
        <source>username not exist</source>
        <translation>用户名不存在</translation>
    </message>
    <message>
        <source>login timeout</source>
        <translation>登录超时</translation>
    </message>
    <message>
        <source>repeat Login</source>
        <translation>重复登录</translation>
    </message>
    <message>
        <source>username is locked</source>
        <translation>账号已被锁定</translation>
    </message>
    <message>
        <source>username is in blacklist</source>
        <translation>账号在黑名单中</translation>
    </message>
    <message>
        <source>system is busy</source>
        <translation>系统繁忙</translation>
    </message>
    <message>
        <source>subconnect failed</source>
        <translation>子连接失败</translation>
    </message>
    <message>
        <source>mainconnect failed</source>
        <translation>主连接失败</translation>
    </message>
    <message>
        <source>exceed max connects</source>
        <translation>超过最大连接数</translation>
    </message>
    <message>
        <source>only support three protocol</source>
        <translation>仅支持三代协议</translation>
    </message>
    <message>
        <source>device not inset U</source>
        <translation>设备未插入 U 盾</translation>
    </message>
    <message>
        <source>ip address not limit</source>
        <translation>IP 地址不在允许范围内</translation>
    </message>
    <message>
        <source>username not init</source>
        <translation>用户名未初始化</translation>
    </message>
    <message>
        <source>login limit</source>
        <translation>登录受限</translation>
    </message>
    <message>
        <source>check server type failed</source>
        <translation>服务器类型校验失败</translation>
    </message>
    <message>
        <source>user is locked</source>
        <translation>用户已被锁定</translation>
    </message>
    <message>
        <source>request timeout</source>
        <translation>请求超时</translation>
    </message>
    <message>
        <source>sessionID invalid</source>
        <translation>会话 ID 无效</translation>
    </message>
    <message>
        <source>user is logined</source>
        <translation>用户已登录</translation>
    </message>
    <message>
        <source>unknown error</source>
        <translation>未知错误</translation>
    </message>
    <message>
        <source>No.</source>
        <translation>序号</translation>
    </message>
    <message>
        <source>IP/Domain Name</source>
        <translation>IP/域名</translation>
    </message>
    <message>
        <source>Device Type</source>
        <translation>设备类型</translation>
    </message>
    <message>
        <source>Device Model</source>
        <translation>设备型号</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>端口</translation>
    </message>
    <message>
        <source>Online Status</source>
        <translation>在线状态</translation>
    </message>
    <message>
        <source>Serial Number</source>
        <translation>序列号</translation>
    </message>
    <message>
        <source>Operation</source>
        <translation>操作</translation>
    </message>
    <message>
        <source>The device list</source>
        <translation>设备列表</translation>
    </message>
    <message>
        <source>the device file cannot be read</source>
        <translation>无法读取设备文件</translation>
    </message>
    <message>
        <source>The exported device list</source>
        <translation>导出的设备列表</translation>
    </message>
    <message>
        <source>&quot;%1&quot; holds a character (%2) the device file cannot keep</source>
        <translation>“%1”含有设备文件无法保存的字符（%2）</translation>
    </message>
    <message>
        <source>the device list would be larger than %1 MiB</source>
        <translation>设备列表将超过 %1 MiB</translation>
    </message>
    <message>
        <source>the settings file could not be read (%1), so the key of the device passwords is not known</source>
        <translation>设置文件无法读取（%1），设备密码的密钥未知</translation>
    </message>
    <message>
        <source>the device file could not be read, so a list made without its devices is not written over it</source>
        <translation>设备文件无法读取，因此不会用缺少其设备的列表覆盖它</translation>
    </message>
    <message>
        <source>Not imported: the names of these devices hold a character the device file cannot keep: %1</source>
        <translation>未导入：这些设备的名称含有设备文件无法保存的字符：%1</translation>
    </message>
    <message>
        <source>%1 is not logged in: its password could not be read (%2). Type the password in the device&apos;s Modify dialog.</source>
        <translation>%1 未登录：无法读取其密码（%2）。请在设备的修改对话框中输入密码。</translation>
    </message>
    <message>
        <source>Password not read</source>
        <translation>密码未读取</translation>
    </message>
    <message>
        <source>Not logged in: %1. Type the password in the device&apos;s Modify dialog.</source>
        <translation>未登录：%1。请在设备的修改对话框中输入密码。</translation>
    </message>
    <message>
        <source>its address and port are those of %1</source>
        <translation>其地址和端口与 %1 相同</translation>
    </message>
    <message>
        <source>the device service does not take devices of type %1</source>
        <translation>设备服务不接受类型为 %1 的设备</translation>
    </message>
    <message>
        <source>not loaded: %1 (%2:%3, user %4): %5</source>
        <translation>未加载：%1（%2:%3，用户 %4）：%5</translation>
    </message>
    <message>
        <source>These records of the device file are not loaded. They stay in the file as they are, and a version of Velmora that takes them lists them again.</source>
        <translation>设备文件中的以下记录未加载。它们按原样保留在文件中，能接受它们的 Velmora 版本会再次列出它们。</translation>
    </message>
    <message>
        <source>the settings file could not be read (%1)</source>
        <translation>设置文件无法读取（%1）</translation>
    </message>
    <message>
        <source>the device key of the settings does not read it</source>
        <translation>设置中的设备密钥无法读取它</translation>
    </message>
    <message>
        <source>the stored password is damaged</source>
        <translation>保存的密码已损坏</translation>
    </message>
    <message>
        <source>The settings file %1 could not be read (%2), so the key of the device passwords is not known: these devices are not logged in and their stored passwords are kept as they are: %3. Make the settings file readable and start Velmora again, or type a device&apos;s password in its Modify dialog to log it in for this run (it cannot be saved while the settings cannot be read).</source>
        <translation>设置文件 %1 无法读取（%2），因此设备密码的密钥未知：这些设备不会登录，其保存的密码保持不变：%3。请使设置文件可读后重新启动 Velmora，或在设备的修改对话框中输入其密码，使其在本次运行中登录（设置无法读取时，该密码无法保存）。</translation>
    </message>
    <message>
        <source>The passwords of these devices cannot be read with the device key of the settings (DeviceManage/CipherKey and CipherIV), so they are not logged in and their stored passwords are kept as they are: %1. Put back the settings the device list was written with and start Velmora again, or type a device&apos;s password in its Modify dialog.</source>
        <translation>无法用设置中的设备密钥（DeviceManage/CipherKey 和 CipherIV）读取这些设备的密码，因此它们不会登录，其保存的密码保持不变：%1。请恢复写入设备列表时所用的设置后重新启动 Velmora，或在设备的修改对话框中输入其密码。</translation>
    </message>
    <message>
        <source>The stored passwords of these devices are damaged, so they are not logged in and their stored passwords are kept as they are: %1. Type a device&apos;s password in its Modify dialog.</source>
        <translation>这些设备保存的密码已损坏，因此它们不会登录，其保存的密码保持不变：%1。请在设备的修改对话框中输入其密码。</translation>
    </message>
    <message>
        <source>The stored password could not be read (%1): type it</source>
        <translation>无法读取保存的密码（%1）：请输入密码</translation>
    </message>
</context>
<context>
    <name>CDeviceInfo</name>
    <message>
        <source>CDeviceInfo</source>
        <translation>设备信息</translation>
    </message>
    <message>
        <source>SoftVersion</source>
        <translation>软件版本：</translation>
    </message>
    <message>
        <source>SN:</source>
        <translation>序列号：</translation>
    </message>
    <message>
        <source>V: N/A</source>
        <translation>V：无</translation>
    </message>
    <message>
        <source>Build: N/A</source>
        <translation>日期：无</translation>
    </message>
    <message>
        <source>Build:</source>
        <translation>日期：</translation>
    </message>
</context>
<context>
    <name>CDeviceWidget</name>
    <message>
        <source>CDeviceWidget</source>
        <translation>设备</translation>
    </message>
    <message>
        <source>DeviceName:</source>
        <translation>设备名称：</translation>
    </message>
    <message>
        <source>DeviceType:</source>
        <translation>设备类型：</translation>
    </message>
    <message>
        <source>DeviceModule:</source>
        <translation>设备型号：</translation>
    </message>
    <message>
        <source>ip:</source>
        <translation>IP：</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>端口：</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>no the device</source>
        <translation>设备不存在</translation>
    </message>
</context>
<context>
    <name>LoginInfoWidget</name>
    <message>
        <source>User Name:</source>
        <translation>用户名：</translation>
    </message>
    <message>
        <source>User name can not be empty!</source>
        <translation>用户名不能为空！</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>密码：</translation>
    </message>
    <message>
        <source>Password can not be empty!</source>
        <translation>密码不能为空！</translation>
    </message>
    <message>
        <source>Login Info</source>
        <translation>登录信息</translation>
    </message>
    <message>
        <source>Password is too long!</source>
        <translation>密码过长！</translation>
    </message>
</context>
<context>
    <name>ManulAddDevice</name>
    <message>
        <source>Device Name:</source>
        <translation>设备名称：</translation>
    </message>
    <message>
        <source>Dev Type:</source>
        <translation>设备类型：</translation>
    </message>
    <message>
        <source>IP/Domain Name:</source>
        <translation>IP/域名：</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>端口：</translation>
    </message>
    <message>
        <source>User Name:</source>
        <translation>用户名：</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>密码：</translation>
    </message>
    <message>
        <source>NETDevice</source>
        <translation>编码设备</translation>
    </message>
    <message>
        <source>WallDevice</source>
        <translation>上墙设备</translation>
    </message>
    <message>
        <source>Intelligence</source>
        <translation>智能设备</translation>
    </message>
    <message>
        <source>KVM</source>
        <translation>KVM</translation>
    </message>
    <message>
        <source>Platform</source>
        <translation>平台</translation>
    </message>
    <message>
        <source>Manual Add</source>
        <translation>手动添加</translation>
    </message>
    <message>
        <source>Modify Device</source>
        <translation>修改设备</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Local</source>
        <translation>本机</translation>
    </message>
    <message>
        <source>Device name is empty!</source>
        <translation>设备名称不能为空！</translation>
    </message>
    <message>
        <source>IP/Domain Name can not be empty!</source>
        <translation>IP/域名不能为空！</translation>
    </message>
    <message>
        <source>IP/Domain Name format not correct!</source>
        <translation>IP/域名格式不正确！</translation>
    </message>
    <message>
        <source>Device&apos;s port can not be empty!</source>
        <translation>设备端口不能为空！</translation>
    </message>
    <message>
        <source>Port can not be more than</source>
        <translation>端口不能大于</translation>
    </message>
    <message>
        <source>!</source>
        <translation>！</translation>
    </message>
    <message>
        <source>User name can not be empty!</source>
        <translation>用户名不能为空！</translation>
    </message>
    <message>
        <source>User password can not be empty!</source>
        <translation>用户密码不能为空！</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Device count is more than %1!</source>
        <translation>设备数量超过 %1 台！</translation>
    </message>
    <message>
        <source>Device Title has in list!</source>
        <translation>设备名称已在列表中！</translation>
    </message>
    <message>
        <source>IP has in list!</source>
        <translation>IP 已在列表中！</translation>
    </message>
    <message>
        <source>add device %1 (%2:%3)</source>
        <translation>添加设备%1（%2:%3）</translation>
    </message>
    <message>
        <source>deviceName%1 update as%2</source>
        <translation>设备名称%1修改为%2</translation>
    </message>
    <message>
        <source>deviceType%1 update as%2</source>
        <translation>设备类型%1修改为%2</translation>
    </message>
    <message>
        <source>device%1 update as%2</source>
        <translation>设备%1修改为%2</translation>
    </message>
    <message>
        <source>devicePort%1 update as%2</source>
        <translation>设备端口%1修改为%2</translation>
    </message>
    <message>
        <source>deviceUser%1 update as%2</source>
        <translation>设备用户%1修改为%2</translation>
    </message>
    <message>
        <source>deviceIP%1 passwd is updated</source>
        <translation>设备%1的密码已修改</translation>
    </message>
    <message>
        <source>Type the password</source>
        <translation>请输入密码</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Are you sure to add this device?</source>
        <translation>确定添加该设备吗？</translation>
    </message>
    <message>
        <source>Are you sure to add these devices?</source>
        <translation>确定添加这些设备吗？</translation>
    </message>
    <message>
        <source>Are you sure to manual logout this device?</source>
        <translation>确定手动登出该设备吗？</translation>
    </message>
    <message>
        <source>Are you sure to manual login this device?</source>
        <translation>确定手动登录该设备吗？</translation>
    </message>
    <message>
        <source>No.</source>
        <translation>序号</translation>
    </message>
</context>
</TS>
