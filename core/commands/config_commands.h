#pragma once
// Moving the logger's configuration records between PC and logger one record at a time,
// and the control commands: restart, factory reset, card erase, configuration to card.
// Setters return 1 when the logger acknowledged (ACK 2), getters 1 with the record filled;
// 0 otherwise, and a getter that fails leaves its record as it was.
#include <cstdint>
#include <string>

#include "base/bytes.h"
#include "base/runtime.h"
#include "commands/config_sizes.h"
#include "link/comm_settings.h"

namespace kelmos {

// Results of ML_SendKonfiguration: 2 accepted; any other value is a failure.
enum SendResult : int {
  kSendLostReply = 0,       // the last attempt's send or read failed
  kSendCancelled = 1,       // cancelled before any reply arrived
  kSendAccepted = 2,
  kSendRefused = 3,         // the logger's negative acknowledgement
};

inline constexpr std::uint32_t kIdentityRestartPauseMs = 2000;

// Acknowledged exchange with 250 ms pauses; the ACK value of the last reply (see SendResult).
int ML_SendKonfiguration(const Runtime& rt, CommSettings& cs, ByteView message);
// Query exchange with 250 ms pauses: 1 with the reply, 0 after MaxErrors + 1 failures or a cancel.
int ML_GetKonfiguration(const Runtime& rt, CommSettings& cs, ByteView request, Bytes& reply);

int ML_Set_Identitat(const Runtime& rt, CommSettings& cs, const CfgIdentityBytes& record);
int ML_Set_Station(const Runtime& rt, CommSettings& cs, const CfgStationBytes& record);
int ML_Set_Niederschlag(const Runtime& rt, CommSettings& cs, const CfgPrecipitationBytes& record);
int ML_Set_Messmodul(const Runtime& rt, CommSettings& cs, const CfgModuleBytes& record, std::uint8_t module);
int ML_Set_Virtuell(const Runtime& rt, CommSettings& cs, const CfgVirtualBytes& record, std::uint8_t number);
int ML_Set_Hauptmodul(const Runtime& rt, CommSettings& cs, const CfgChannelInfoBytes& record, std::uint8_t channel);

int ML_Get_Identitat(const Runtime& rt, CommSettings& cs, CfgIdentityBytes& record);
int ML_Get_Station(const Runtime& rt, CommSettings& cs, CfgStationBytes& record);
int ML_Get_Niederschlag(const Runtime& rt, CommSettings& cs, CfgPrecipitationBytes& record);
int ML_Get_Messmodul(const Runtime& rt, CommSettings& cs, CfgModuleBytes& record, std::uint8_t module);
int ML_Get_Virtuell(const Runtime& rt, CommSettings& cs, CfgVirtualBytes& record, std::uint8_t number);
int ML_Get_Hauptmodul(const Runtime& rt, CommSettings& cs, CfgChannelInfoBytes& record, std::uint8_t channel);

// Control commands (device_commands.cpp).
int ML_Restart(const Runtime& rt, CommSettings& cs);
int ML_Reset(const Runtime& rt, CommSettings& cs);
int ML_Clear_CF(const Runtime& rt, CommSettings& cs);
int ML_Write_CFG(const Runtime& rt, CommSettings& cs);

// Name, number and configuration time of the attached logger. Works on its own copy of
// the settings and wakes the logger whatever the station's wake-up setting says.
int ML_Get_StationsInfo(const Runtime& rt, CommSettings cs, std::string& name, std::uint16_t& number,
                        double& configTime);

}  // namespace kelmos
