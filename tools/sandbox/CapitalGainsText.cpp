/*
 * Builds the XML text of capital-gains documents. Disposal formats one indented element, and
 * CapitalGains wraps any concatenation of those in a Disposals element for one client and period,
 * using CRLF line ends. Values are inserted as given, so callers pass entity-encoded text such as
 * &amp;.
 */
#include "sandbox/CapitalGainsText.h"

#include "platform/core/Format.h"

namespace tarnwick::sandbox {

std::string CapitalGains(const std::string& client, int period, const std::string& disposals)
{
    return Format(
               "<?xml version=\"1.0\"?>\r\n<CapitalGains Client=\"%s\" Period=\"%d\">\r\n  <Disposals>\r\n",
               {client, period}) +
           disposals + "  </Disposals>\r\n</CapitalGains>\r\n";
}

std::string Disposal(const std::string& id, const std::string& description, const std::string& type,
                     const std::string& proceeds)
{
    return Format("    <Disposal id=\"%s\">\r\n      <Description>%s</Description>\r\n"
                  "      <DisposalAssetType>%s</DisposalAssetType>\r\n      <Proceeds>%s</Proceeds>\r\n"
                  "    </Disposal>\r\n",
                  {id, description, type, proceeds});
}

} // namespace tarnwick::sandbox
